#include "database/ui/LargeurChamps.h"

#include "database/Schema.h"
#include "shared/TextForms.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace orv {

void limiterLongueur(QLineEdit* boite, int largeur)
{
    if (!boite || largeur <= 0)
        return;
    boite->setMaxLength(largeur);
    // The box cuts a paste at its width in UTF-16 units: an emoji cut in two loses its half.
    if (boite->property("orvLargeurBranchee").toBool())
        return;
    boite->setProperty("orvLargeurBranchee", true);
    QObject::connect(boite, &QLineEdit::textChanged, boite, [boite](const QString& t) {
        if (!t.isEmpty() && t.back().isHighSurrogate()) {
            const int curseur = boite->cursorPosition();
            boite->setText(t.chopped(1));
            boite->setCursorPosition(qMin(curseur, int(t.size() - 1)));
        }
    });
}

int limiterALaColonne(QLineEdit* boite, QStringView table, QStringView colonne)
{
    const int largeur = boite ? largeurColonne(table, colonne) : 0;
    limiterLongueur(boite, largeur);
    return largeur;
}

void limiterLongueur(QPlainTextEdit* boite, int largeur)
{
    if (!boite || largeur <= 0)
        return;
    boite->setProperty("orvLargeur", largeur);
    if (boite->property("orvLargeurBranchee").toBool())
        return;
    boite->setProperty("orvLargeurBranchee", true);
    QObject::connect(boite, &QPlainTextEdit::textChanged, boite, [boite] {
        const int n = boite->property("orvLargeur").toInt();
        const QString t = boite->toPlainText();
        if (t.size() <= n)
            return;
        const int curseur = boite->textCursor().position();
        const QString coupe = couperTexte(t, n);
        boite->setPlainText(coupe);
        QTextCursor c = boite->textCursor();
        c.setPosition(qMin(curseur, int(coupe.size())));
        boite->setTextCursor(c);
    });
}

int limiterALaColonne(QPlainTextEdit* boite, QStringView table, QStringView colonne)
{
    const int largeur = boite ? largeurColonne(table, colonne) : 0;
    if (largeur > 0)
        limiterLongueur(boite, largeur);
    return largeur;
}

}
