/*
 * Builds a small fixed-size tool window with widgets at absolute pixel positions, and hands its
 * two operations to the namespace functions of the same names.
 */
#include "google/ui/FormMAJGoogle.h"

#include "google/MajGoogle.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>

namespace orv::google {

FormMAJGoogle::FormMAJGoogle(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("FormMAJGoogle"));
    setWindowTitle(QStringLiteral("Mise à jour Google"));
    // 2370 x 510 twips.
    setFixedSize(158, 34);
    LabelAgenda = new QLabel(QStringLiteral("Agenda"), this);
    LabelAgenda->setGeometry(4, 2, 60, 14);
    LabelContacts = new QLabel(QStringLiteral("Contacts"), this);
    LabelContacts->setGeometry(4, 17, 60, 14);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setGeometry(66, 2, 2, 30);
    LabelEtat = new QLabel(this);
    LabelEtat->setAlignment(Qt::AlignCenter);
    LabelEtat->setGeometry(70, 2, 84, 30);
    // The boxes start at y 40 and 84 in a window 34 pixels high, so neither is seen.
    Text1 = new QPlainTextEdit(this);
    Text1->setGeometry(0, 40, 150, 40);
    Text2 = new QPlainTextEdit(this);
    Text2->setGeometry(0, 84, 150, 40);
}

bool FormMAJGoogle::TestIndentificationGoogle()
{
    // The qualifier is needed: unqualified, the name would find this member and recurse.
    return google::TestIndentificationGoogle();
}

bool FormMAJGoogle::MajEvtGoogle(qint32 numEvt, const QString& action)
{
    return google::MajEvtGoogle(numEvt, action);
}

}
