#include "database/ui/LargeurChamps.h"

#include "database/Schema.h"
#include "shared/Footer.h"
#include "shared/TextForms.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace orv {

QString texteCoupe(int largeur)
{
    return QStringLiteral("Texte coupé à %1 ").arg(QLocale(QLocale::French).toString(largeur))
           + accorde(largeur, QStringLiteral("caractère"), QStringLiteral("caractères"));
}

namespace {

// A line box refuses what goes past its length in one go (a paste, a drop, a key at the
// limit) and tells it through inputRejected; a validator's refusal leaves the box short of
// its length and is not a cut.
void direQuandCoupe(QLineEdit* boite)
{
    if (boite->property("orvCoupeSignalee").toBool())
        return;
    boite->setProperty("orvCoupeSignalee", true);
    QObject::connect(boite, &QLineEdit::inputRejected, boite, [boite] {
        if (boite->text().size() >= boite->maxLength())
            AfficherInfo(texteCoupe(boite->maxLength()));
    });
}

// A box of several lines lays a paste out before anyone can cut it: 5 MB without a line break
// takes minutes. Ctrl+V (and the other paste keys) therefore inserts only what the width
// leaves room for; other ways in (a drop, the context menu) are cut once inserted.
class CollageCoupe : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress || !static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste))
            return false;
        auto* boite = qobject_cast<QPlainTextEdit*>(o);
        if (!boite || boite->isReadOnly())
            return false;
        const int n = boite->property("orvLargeur").toInt();
        const QString colle = QGuiApplication::clipboard()->text();
        QTextCursor c = boite->textCursor();
        const qsizetype garde = boite->document()->characterCount() - 1 - (c.selectionEnd() - c.selectionStart());
        const qsizetype place = qMax<qsizetype>(0, n - garde);
        if (colle.size() <= place)
            return false;
        c.insertText(couperTexte(colle, place));
        boite->setTextCursor(c);
        boite->ensureCursorVisible();
        AfficherInfo(texteCoupe(n));
        return true;
    }
};

}

void limiterLongueur(QLineEdit* boite, int largeur)
{
    if (!boite || largeur <= 0)
        return;
    boite->setMaxLength(largeur);
    direQuandCoupe(boite);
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
    // A long text is held whole by its column; the box keeps the length one line can be
    // edited at, and a paste past it is told like any other cut.
    if (boite && largeur == 0)
        direQuandCoupe(boite);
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
    boite->installEventFilter(new CollageCoupe(boite));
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
        // One change of the box is one paste (or key): the cut above changes it once more
        // but within its width, so this is said once.
        AfficherInfo(texteCoupe(n));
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
