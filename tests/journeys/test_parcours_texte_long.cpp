// Long text pasted into the cards: a note takes what its column holds and no more, the footer
// says the paste was cut, and what the base holds is what the box shows.
#include "ParcoursSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "candidates/ui/FormCV.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "shared/Footer.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/ui/Principale.h"

using namespace orv;

namespace {

// 5 MB of text as a user copies it from a document: quotes, accents and an emoji where the
// column's width falls.
QString cinqMegaOctets(qsizetype emojiA)
{
    QString t = QStringLiteral("Vu au salon \"Emploi & Cadres\" à Lyon, très motivée. ");
    while (t.size() < emojiA)
        t += QStringLiteral("Relance prévue. ");
    t.truncate(emojiA);
    t += QStringLiteral("😀");
    const QString suite = QStringLiteral(" Suite de la note collée depuis le dossier. ");
    t.reserve(5 * 1024 * 1024 + suite.size());
    while (t.size() < 5 * 1024 * 1024)
        t += suite;
    return t;
}

class TexteLong : public test::Parcours {
protected:
    void TearDown() override
    {
        setFooterHandler(pied_);
        test::Parcours::TearDown();
    }
    // The footer's lines from now on, the footer itself still showing them.
    void ecouterPied()
    {
        pied_ = setFooterHandler({});
        setFooterHandler([this](const QString& t) {
            lignesPied << t;
            if (pied_)
                pied_(t);
        });
    }
    QString pied() const
    {
        auto* info = enfant<QLineEdit>(principale()->basDePage(), QStringLiteral("InfoSysteme"));
        return info ? info->text() : QString();
    }
    // A click in the box, Ctrl+A when the paste replaces what it holds, then Ctrl+V.
    static void coller(QWidget* boite, const QString& texte, bool remplacer = false)
    {
        QApplication::clipboard()->setText(texte);
        cliquer(boite);
        if (remplacer)
            touche(boite, Qt::Key_A, Qt::ControlModifier);
        touche(boite, Qt::Key_V, Qt::ControlModifier);
        pomper(50);
    }
    qint64 inserer(const QString& sql, const QVariantList& valeurs, const QString& table)
    {
        Database db = base();
        EXPECT_TRUE(db.execute(sql, valeurs)) << sql.toStdString();
        return db.scalar(QStringLiteral("select max(Num) from ") + table).toLongLong();
    }

    // A node of a keyed tree clicked where the user sees it, its groups opened first by a
    // click on their branch sign.
    void cliquerNoeud(KeyedTree* arbre, const QString& cle)
    {
        ASSERT_TRUE(attendre([&] { return arbre->contains(cle); })) << cle.toStdString();
        QStringList parents;
        for (QString p = arbre->parentKey(cle); !p.isEmpty(); p = arbre->parentKey(p))
            parents.prepend(p);
        for (const QString& p : parents)
            if (!arbre->item(p)->isExpanded()) {
                arbre->scrollToItem(arbre->item(p));
                const QRect r = arbre->visualItemRect(arbre->item(p));
                cliquer(arbre->viewport(), Qt::LeftButton, QPoint(r.left() - arbre->indentation() / 2, r.center().y()));
                pomper(20);
            }
        arbre->scrollToItem(arbre->item(cle));
        pomper(20);
        cliquer(arbre->viewport(), Qt::LeftButton, arbre->centreNoeud(cle));
        pomper(50);
    }

    QStringList lignesPied;

private:
    FooterHandler pied_;
};

// The candidate card's note takes 250 characters of a 5 MB paste, the emoji astride the
// limit left out whole; the footer says so once; leaving the note saves it, and the base
// holds what the box then shows. Before: the box kept 255, the save 250 (an emoji could be
// cut in two), and nothing was said.
TEST_P(TexteLong, APasteIntoTheCandidatesNoteIsCutToItsColumnAndSaidOnce)
{
    demarrer();
    const qint64 cv = inserer(QStringLiteral("insert into CV (Nom, Prenom, Fonction, StatutCV, Utilisateur, ContenuCV) "
                                             "values ('DURAND', 'Léa', 'Comptable', 'A traiter', ?, ?)"),
                              {state().Utilisateur, QStringLiteral("Comptable|Sage|||||||Texte du CV")}, QStringLiteral("CV"));
    redemarrer();
    cliquer(principale()->icone(5));
    auto* f = attendreFenetre<FormCV>();
    ASSERT_TRUE(f);
    KeyedTree* arbre = f->ListeCV();
    const QString cle = QStringLiteral("s%1").arg(cv);
    cliquerNoeud(arbre, cle);
    ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormCV.Num")) == QString::number(cv); }));
    auto* note = enfant<QPlainTextEdit>(f, QStringLiteral("Free4"));
    ASSERT_TRUE(note);

    ecouterPied();
    const QString colle = cinqMegaOctets(249);
    coller(note, colle);
    EXPECT_EQ(note->toPlainText(), colle.left(249)) << "the emoji astride the width is left out whole";
    EXPECT_EQ(lignesPied, QStringList{QStringLiteral("Texte coupé à 250 caractères")});
    EXPECT_EQ(pied(), QStringLiteral("Texte coupé à 250 caractères"));

    // A short paste after it fits: nothing more is said.
    lignesPied.clear();
    coller(note, QStringLiteral("Disponible en mars"), true);
    EXPECT_TRUE(lignesPied.isEmpty()) << lignesPied.join(u'|').toStdString();
    coller(note, colle, true);
    EXPECT_EQ(lignesPied.size(), 1);

    // A press on the candidate list saves the card's panel.
    cliquer(arbre->viewport(), Qt::LeftButton, arbre->centreNoeud(cle));
    pomper(200);
    const QString enBase = base().scalar(QStringLiteral("select Free4 from CV where Num = ?"), {cv}).toString();
    EXPECT_EQ(enBase.size(), 249);
    EXPECT_EQ(enBase, note->toPlainText()) << "the base holds what the box shows";
    EXPECT_TRUE(enBase.startsWith(QStringLiteral("Vu au salon  Emploi & Cadres  à Lyon, très motivée.")));
    capture(principale(), QStringLiteral("texte_long_note_candidat"));
}

// The company card's quick entry takes a 5 MB paste up to the 32,767 characters one line is
// edited at and says so; Enter makes the event of the whole text it shows. Before: the same
// cut, and not a word.
TEST_P(TexteLong, APasteIntoTheQuickEntryIsToldAndTheEventHoldsWhatItShowed)
{
    demarrer();
    const qint64 soc = inserer(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('ALPHA', 'PROSPECTS')"), {},
                               QStringLiteral("Societes"));
    redemarrer();
    cliquer(principale()->icone(0));
    auto* f = attendreFenetre<FormProspect>();
    ASSERT_TRUE(f);
    KeyedTree* arbre = f->panneau()->arbre();
    const QString cle = QStringLiteral("s%1").arg(soc);
    cliquerNoeud(arbre, cle);
    ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormProspect.Num")) == QString::number(soc); }));
    auto* saisie = enfant<QLineEdit>(f, QStringLiteral("TexteSaisi"));
    ASSERT_TRUE(saisie);
    ASSERT_TRUE(saisie->isVisible());

    ecouterPied();
    const QString colle = cinqMegaOctets(40000);
    coller(saisie, colle);
    const QString montre = saisie->text();
    EXPECT_EQ(montre, colle.left(32767));
    ASSERT_EQ(lignesPied.size(), 1) << lignesPied.join(u'|').toStdString();
    EXPECT_TRUE(lignesPied[0].startsWith(QStringLiteral("Texte coupé à 32"))) << lignesPied[0].toStdString();
    EXPECT_TRUE(lignesPied[0].endsWith(QStringLiteral("767 caractères"))) << lignesPied[0].toStdString();

    touche(saisie, Qt::Key_Return);
    pomper(300);
    EXPECT_TRUE(saisie->text().isEmpty());
    const QString detail =
        base().scalar(QStringLiteral("select Detail from Evenements where NumSoc = ? order by Num desc"), {soc}).toString();
    EXPECT_TRUE(detail.endsWith(montre)) << "the event holds the text the box showed, " << detail.size() << " characters";
    EXPECT_LE(detail.size() - montre.size(), 200) << "a scheduled entry's header at most";
    capture(principale(), QStringLiteral("texte_long_saisie_rapide"));
}

ORV_BOTH_ENGINES(TexteLong);

}
