// A letter run killed in its middle (kill -9, a session that closes): each letter the printer
// took is recorded on its recipient's campaign event, at most the one being printed is in
// doubt, and the campaign started again makes the letters it had not made, each once. The
// run is a child process of this program whose "printer" is a file it appends every letter
// to; the child kills itself before or after the printer takes the letter asked.
#include "EnfantTue.h"
#include "TestEnv.h"

#include "campaigns/ArbreDestinataires.h"
#include "campaigns/CreationCampagne.h"
#include "campaigns/LettresCampagne.h"
#include "campaigns/TextesCampagne.h"
#include "database/Database.h"
#include "database/Schema.h"
#include "platform/TextControl.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"
#include "templates/ModelesManager.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

#include "QtPrint.h"

using namespace orv;
using namespace orv::campagnes;

namespace {

const QStringList kNoms = {"Roux", "Lenoir", "Blanc", "Moreau", "Petit", "Girard"};

// The letters the "printer" took, one a line.
QStringList imprimees(const QString& imprimante)
{
    QFile f(imprimante);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

int lancer(const QString& base, const QString& coupure)
{
    return test::lancerEnfant(QStringLiteral("LettresEnfant.Run"), {{QStringLiteral("ORV_LETTRES_ENFANT_BASE"), base},
                                                                   {QStringLiteral("ORV_LETTRES_ENFANT_COUPURE"), coupure}});
}

}

// The child: the letters of the campaign of the base (a new one when there is none yet), printed
// to the file beside the base. ORV_LETTRES_ENFANT_COUPURE "avant:<n>" kills it before the printer
// takes the n-th letter, "apres:<n>" once it took it; "reprise" starts the saved campaign again
// and makes the letters in doubt again too.
TEST(LettresEnfant, Run)
{
    const QString base = qEnvironmentVariable("ORV_LETTRES_ENFANT_BASE");
    if (base.isEmpty())
        GTEST_SKIP() << "started by the kill tests of the letters only";
    Database db = test::baseFichier(base);
    ASSERT_TRUE(db.isOpen());
    // The merge reads the contacts through the program's base.
    state().Chemin = QFileInfo(base).absolutePath();
    state().Utilisateur = QStringLiteral("Anne");
    const QString imprimante = base + QStringLiteral(".imprimante");
    const QStringList coupure = qEnvironmentVariable("ORV_LETTRES_ENFANT_COUPURE").split(u':');

    platform::TextControl modele, lettre, brouillon;
    modele.setSelText(QStringLiteral("Lettre pour "));
    modele.setSelStart(-1);
    InsertFieldTo(modele, QStringLiteral("nom"), false);

    MemoryTreeNodes arbre;
    const qint64 num = db.scalar(QStringLiteral("select max(Num) from Campagnes")).toLongLong();
    if (num > 0) {
        construireArbreCampagne(db, arbre, num, genreCampagne(TypeCourrier), QDate::currentDate());
        for (const QString& cle : noeudsNonConfirmes(db, arbre, num, genreCampagne(TypeCourrier)))
            propagerCoche(arbre, cle, true);
    } else {
        for (int i = 0; i < kNoms.size(); ++i) {
            const QString cle = cleDestinataire(10 + i, 20 + i);
            arbre.add(QString(), cle, kNoms[i] + QStringLiteral(", Gérant (") + QString::number(i + 1)
                                          + QStringLiteral(" rue Haute -  - 69001 - Lyon - Cabinet - ") + kNoms[i] + u')');
            arbre.setChecked(cle, true);
        }
    }
    SuiviLettres suivi(db, arbre, num,
                       {QString::number(kNoms.size()), QStringLiteral("Lettre TT"), TypeCourrier, genreCampagne(TypeCourrier),
                        QString(), QStringLiteral("Anne")});
    int n = 0;
    const auto imprimer = [&](platform::TextControl& tx) {
        ++n;
        if (coupure.value(0) == u"avant" && coupure.value(1).toInt() == n)
            ::kill(::getpid(), SIGKILL);
        QFile f(imprimante);
        f.open(QIODevice::Append);
        f.write(tx.text().toUtf8() + '\n');
        f.close();
        if (coupure.value(0) == u"apres" && coupure.value(1).toInt() == n)
            ::kill(::getpid(), SIGKILL);
        return PrintOutcome::Printed;
    };
    MessageRecorder boites;
    imprimerLettresSurImprimante(
        arbre, modele, lettre, brouillon, {}, imprimer, [&](const QString& cle) { return suivi.avant(cle); },
        [&](const QString& cle, bool f) { suivi.apres(cle, f); });
    EXPECT_GT(suivi.terminer(), 0);
}

// Before: a run killed after k letters had recorded none of them (a campaign not saved yet was
// not saved at all, a saved one kept its count), so starting it again printed them again.
TEST(LettresTuees, EachLetterTakenIsRecordedOnceAndTheCampaignStartedAgainMakesTheOthers)
{
    struct Cas {
        const char* coupure;
        int prises;  // letters the printer took before the kill
    };
    for (const Cas& c : {Cas{"avant:1", 0}, Cas{"apres:3", 3}, Cas{"avant:5", 4}}) {
        SCOPED_TRACE(c.coupure);
        const QString base = test::freshFolder(QStringLiteral("lettres")) + QStringLiteral("/Lumacontact.dat");
        {
            Database db = test::baseFichier(base);
            ASSERT_TRUE(createSchema(db));
            for (int i = 0; i < kNoms.size(); ++i) {
                ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, Categorie) values (?, 'Cabinet', 'Prospects')"),
                                       {10 + i}));
                ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Nom, Prenom) values (?, ?, ?, '')"),
                                       {20 + i, 10 + i, kNoms[i]}));
            }
        }
        const QString imprimante = base + QStringLiteral(".imprimante");
        ASSERT_EQ(lancer(base, QString::fromLatin1(c.coupure)), -1);
        {
            Database db = test::baseFichier(base);
            const auto marquees = [&](const QString& marque) {
                return db.scalar(QStringLiteral("select count(*) from Evenements where Detail like ?"),
                                 {QStringLiteral("%") + marque + QStringLiteral("%")})
                    .toInt();
            };
            ASSERT_EQ(imprimees(imprimante).size(), c.prises);
            // The campaign is saved with an event for each recipient as its first letter is
            // about to be made; the letters taken are recorded, the one being made is in doubt.
            EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Campagnes")).toInt(), 1);
            EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements")).toInt(), kNoms.size());
            const bool priseNonConfirmee = QByteArray(c.coupure).startsWith("apres");
            EXPECT_EQ(marquees(MarqueImprimee), c.prises - (priseNonConfirmee ? 1 : 0));
            EXPECT_EQ(marquees(MarqueImpressionNonConfirmee), 1);
        }

        // Started again (the letter in doubt made again too): every recipient has had one
        // letter, except the one in doubt after the printer took it, which has had two.
        ASSERT_EQ(lancer(base, QStringLiteral("reprise")), 0);
        Database db = test::baseFichier(base);
        QStringList attendues;
        for (const QString& nom : kNoms)
            attendues << QStringLiteral("Lettre pour ") + nom;
        QStringList faites = imprimees(imprimante);
        if (QByteArray(c.coupure).startsWith("apres"))
            faites.removeOne(QStringLiteral("Lettre pour ") + kNoms[c.prises - 1]);
        faites.sort();
        attendues.sort();
        EXPECT_EQ(faites, attendues);
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements where Detail like ?"),
                            {QStringLiteral("%") + MarqueImprimee + QStringLiteral("%")})
                      .toInt(),
                  kNoms.size());
        EXPECT_EQ(db.scalar(QStringLiteral("select NbRealise from Campagnes")).toInt(), kNoms.size());
        EXPECT_EQ(db.scalar(QStringLiteral("pragma integrity_check")).toString(), u"ok");
    }
}
