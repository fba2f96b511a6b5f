// Cutting a CV text into the nine parts of its stored content.
#include "CvTestSupport.h"

#include "cvanalysis/SectionsCV.h"

using namespace orv;

namespace {

class Sections : public test::CvTest {};

QStringList parts(const QString& contenu) { return contenu.split(u'|'); }

QString lines(std::initializer_list<const char*> l)
{
    QStringList r;
    for (const char* s : l)
        r << QString::fromUtf8(s);
    return r.join(QStringLiteral("\r\n"));
}

}

TEST_F(Sections, EmptyTextGivesEightSeparators)
{
    EXPECT_EQ(DecouperSections(QString()), QStringLiteral("||||||||"));
}

TEST_F(Sections, HeadingsOpenTheirParts)
{
    const QString t = lines({"Jean Dupont", "Compétences", "Java, C++", "Expérience professionnelle",
                             "  2010 - 2015 Développeur chez X  ", "Formation",
                             "Master informatique", "Langues", "Anglais courant"});
    const QStringList p = parts(DecouperSections(t));
    ASSERT_EQ(p.size(), 9);
    EXPECT_EQ(p[1], QStringLiteral("Compétences\r\nJava, C++\r\n"));
    EXPECT_EQ(p[2], QStringLiteral(
                        "Expérience professionnelle\r\n2010 - 2015 Développeur chez X\r\n"));
    EXPECT_EQ(p[3], QStringLiteral("Formation\r\nMaster informatique\r\n"));
    EXPECT_EQ(p[4], QStringLiteral("Langues\r\nAnglais courant\r\n"));
    EXPECT_EQ(p[5] + p[6] + p[7], QString());
    EXPECT_EQ(p[8], t) << "the full text as received";
    EXPECT_FALSE(p[1].contains(u"Jean")) << "lines before the first heading stay out";
}

TEST_F(Sections, BareTrainingWordIsTheOnlyTrainingHeading)
{
    const QString t = lines({"Jean Dupont", "Expérience", "Vendeur chez Y", "Diplômes",
                             "BTS commerce", "Formations", "Stage de vente", "Fin du texte"});
    const QStringList p = parts(DecouperSections(t));
    EXPECT_TRUE(p[2].startsWith(QStringLiteral("Expérience\r\nVendeur chez Y\r\nDiplômes\r\n")))
        << p[2].toStdString();
    EXPECT_TRUE(p[3].startsWith(QStringLiteral("Formations\r\n"))) << p[3].toStdString();
}

TEST_F(Sections, InterestsOpenMiscellaneousAnywhere)
{
    const QString t = lines({"Jean Dupont", "Centre d'intérêts", "Lecture, voile",
                             "Expérience", "Vendeur", "Vente ligne", "encore", "encore deux"});
    const QStringList p = parts(DecouperSections(t));
    EXPECT_EQ(p[6], QStringLiteral("Centre d'intérêts\r\nLecture, voile\r\n"));
}

TEST_F(Sections, LongUnclassifiedTextGetsExperienceAtItsFifthLine)
{
    QStringList l;
    for (int i = 0; i < 40; ++i)
        l << QStringLiteral("ligne numero %1 sans titre").arg(i);
    const QString t = l.join(QStringLiteral("\r\n"));
    const QStringList p = parts(DecouperSections(t));
    EXPECT_TRUE(p[2].startsWith(QStringLiteral("ligne numero 4 sans titre\r\n")));
    EXPECT_TRUE(p[2].endsWith(QStringLiteral("ligne numero 39 sans titre\r\n")));
}

TEST_F(Sections, CoverLetterKeepsOnlyTitleAndFullText)
{
    const QString t = lines({"Madame, Monsieur,", "Compétences en vente, je vous propose mon aide.",
                             "Je vous prie d'agréer, Messieurs, mes salutations distinguées."});
    const QStringList p = parts(DecouperSections(t));
    ASSERT_EQ(p.size(), 9);
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(p[k], QString()) << k;
    EXPECT_EQ(p[8], t);
}

TEST_F(Sections, BarInsideASectionDoesNotShiftTheParts)
{
    const QString t = lines({"Jean", "Compétences", "Java | SQL", "Langues", "Anglais"});
    const QStringList p = parts(DecouperSections(t));
    EXPECT_EQ(p[1], QStringLiteral("Compétences\r\nJava / SQL\r\n"));
    EXPECT_EQ(p[4], QStringLiteral("Langues\r\nAnglais\r\n"));
}

// The job title is the one the CV gives itself: a role named by the family status, a hobby,
// a language line or a sentence is not it, and an English title keeps the words before its
// noun.
TEST_F(Sections, JobTitleComesFromALineThatReadsAsATitle)
{
    const struct {
        std::initializer_list<const char*> lignes;
        const char* titre;
    } cas[] = {
        // The family status above the headline.
        {{"Mathieu ROUSSEAU", "14 rue Balay", "42000 Saint-Étienne", "Marié, deux enfants à charge",
          "Magasinier cariste", "Expérience professionnelle", "2016 – 2024 Magasinier cariste, Groupe Hervé"},
         "MAGASINIER CARISTE"},
        // "Marie" is a first name, "Marié" a status.
        {{"Marie-Hélène DUVERGER — Chargée de recrutement", "Expérience"}, "CHARGÉE DE RECRUTEMENT"},
        // Hobbies naming roles, read before the name by a layout in columns; the name line
        // closes the interests.
        {{"3 rue de Paris", "76600 Le Havre", "Centres d'intérêt", "Entraîneur de l'équipe de rugby",
          "Trésorier du club de voile", "Romain LEROY", "Conducteur de travaux", "Expérience",
          "2016 – 2024 Conducteur de travaux, Groupe Hervé"},
         "CONDUCTEUR DE TRAVAUX"},
        // English titles put their noun last.
        {{"Emma Clément", "Senior project manager", "Experience"}, "SENIOR PROJECT MANAGER"},
        {{"Thomas Wright", "Financial analyst", "Experience"}, "FINANCIAL ANALYST"},
        {{"Sophie Laurent", "Desired employment Logistics manager", "Experience"}, "LOGISTICS MANAGER"},
        // A sentence is no title line; the first dated role is.
        {{"Sophie MARTIN", "Responsable comptable en PME, je souhaite rejoindre un groupe où je pourrai encadrer une équipe.",
          "Expérience", "2015 - 2024 : Responsable comptable - Transports Bordelais SA"},
         "RESPONSABLE COMPTABLE - TRANSPORTS"},
        // A title beside a column padded with blanks, its acronym kept.
        {{"Julien ROUSSEAU", "Développeur Java / JEE                              EXPÉRIENCES PROFESSIONNELLES"},
         "DÉVELOPPEUR JAVA / JEE"},
        // A side column read first: an e-mail whose name ends like a trade, a street named
        // after a trade, a surname that does, are no title lines.
        {{"5 rue de Lens", "62300 Lens", "E remi.vasseur@exemple.fr", "Rémi Vasseur", "Opérateur de production",
          "Expérience"},
         "OPÉRATEUR DE PRODUCTION"},
        {{"Karim BENALI", "8 avenue Jean Médecin, 06000 Nice", "Chef de rayon", "Expérience"}, "CHEF DE RAYON"},
        // A title that a narrow header wrapped after the name.
        {{"Sophie Marchand Responsable", "qualité", "12 rue Pasteur – 25000 Besançon", "Expérience"},
         "RESPONSABLE QUALITÉ"},
        {{"Rachel Evans", "HR business partner", "Experience"}, "HR BUSINESS PARTNER"},
        // A trade that is a surname too opens its title; as a surname it stays out.
        {{"Antoine Mercier", "Boulanger pâtissier", "Expérience"}, "BOULANGER PÂTISSIER"},
        {{"Marie BOULANGER", "Pâtissière", "Expérience"}, "PÂTISSIÈRE"},
        // Teaching titles; the title beside the name in a two-cell row, after a surname.
        {{"Enseignant en Mathématiques", "Bastien BOYER", "57 rue du Moulin"}, "ENSEIGNANT EN MATHÉMATIQUES"},
        {{"Juliette PERRIN Sales manager", "81 rue Victor Hugo"}, "SALES MANAGER"},
        {{"Sandrine LE CORRE Supply chain manager", "96 rue Pasteur"}, "SUPPLY CHAIN MANAGER"},
        // The body read before the side column: the side column's title line by the contact
        // block wins over the first dated role, also when a narrow column wrapped it.
        {{"Expérience professionnelle", "2017 – 2025 Supply chain manager, Crédit Mutuel, Tours",
          "2011 – 2017 Assistant, Bâtiments de l'Ouest, Laval", "Centres d'intérêt", "Randonnée",
          "Mélissa", "DUBOIS-LAMBERT", "Technicienne de laboratoire", "114 rue du Moulin", "44000 Nantes",
          "melissa.dubois-lambert@exemple.fr"},
         "TECHNICIENNE DE LABORATOIRE"},
        {{"Expérience professionnelle", "2017 – 2025 Assistante commerciale, Groupe Hervé, Pau",
          "Centres d'intérêt", "Randonnée", "Nathalie", "LAMBERT", "Assistante", "commerciale",
          "19 rue Émile Zola", "38000 Grenoble", "nathalie.lambert@exemple.fr"},
         "ASSISTANTE COMMERCIALE"},
        {{"Anne", "LAMBERT", "European project", "manager", "55 boulevard de la Liberté"},
         "EUROPEAN PROJECT MANAGER"},
        // A CV class's header: the title beside the name, wrapped; a cut at a syllable.
        {{"Sébastien COLLET Supply chain", "manager", "96 rue de la République – 67000 Strasbourg"},
         "SUPPLY CHAIN MANAGER"},
        {{"Nathalie LAMBERT Assistante commer-", "ciale", "19 rue Émile Zola"}, "ASSISTANTE COMMERCIALE"},
        // The dates of an entry in every French writing stand before its role; a surname in
        // capitals after the first name is no title, whatever follows it.
        {{"Sophie VAN DAMME", "97600 Mamoudzou", "Expérience professionnelle",
          "janv. 2017 – déc. 2025 Conseillère en insertion professionnelle, Bâtiments de l'Ouest, Tours"},
         "CONSEILLÈRE EN INSERTION PROFESSIONNELLE,"},
        {{"Sophie VAN DAMME", "Expérience professionnelle", "01/2017 – 12/2025 Gestionnaire de paie, Groupe Hervé"},
         "GESTIONNAIRE DE PAIE, GROUPE"},
        {{"Sophie VAN DAMME", "Expérience professionnelle", "Septembre 2017 - aujourd'hui Attachée de presse, Groupe Hervé"},
         "ATTACHÉE DE PRESSE, GROUPE"},
        {{"Sophie VAN DAMME", "Expérience professionnelle", "Depuis 2017 Juriste en droit social, Groupe Hervé"},
         "JURISTE EN DROIT SOCIAL,"},
        {{"Clémence VASSEUR Expérience professionnelle", "Comptable (H/F)", "52 allée des Tilleuls"}, "COMPTABLE"},
        // A title a narrow column wrapped before its elision or its contract.
        {{"Romain BEN SALAH Ingénieur", "d’études", "96 rue du Moulin – 22000 Saint-Brieuc"}, "INGÉNIEUR D’ÉTUDES"},
        {{"Amandine", "MARCHAND-", "VIDAL", "Responsable", "logistique (CDI)", "92 place du Marché"},
         "RESPONSABLE LOGISTIQUE"},
        {{"MARGAUX LE GOFF Auxiliaire", "de vie sociale", "12 rue des Lilas"}, "AUXILIAIRE DE VIE SOCIALE"},
        {{"Romain BEN SALAH Technicien", "de maintenance – CDI", "12 rue des Lilas"}, "TECHNICIEN DE MAINTENANCE"},
        // The Europass CV's label before the title.
        {{"PERSONAL INFORMATION Élodie GIRAUD", "32 rue Émile Zola, 69003 Lyon", "JOB APPLIED FOR Software engineer",
          "PROFESSIONAL EXPERIENCE"},
         "SOFTWARE ENGINEER"},
    };
    for (const auto& c : cas) {
        const QString t = lines(c.lignes);
        EXPECT_EQ(parts(DecouperSections(t)).value(0), u8(c.titre)) << t.toStdString();
    }
}

// The titles French CVs put under the name, over roles of the body that are no title of the
// candidate's ("Employé polyvalent", "Stagiaire puis assistant"): each is the CV's title, as
// written, without "(H/F)" or a contract after it; an acronym ending it stays ("RSE").
TEST_F(Sections, JobTitlesUnderTheNameOfFrenchCvs)
{
    const struct {
        const char* titreEcrit;
        const char* titre;
    } cas[] = {
        {"Officier de police judiciaire", "OFFICIER DE POLICE JUDICIAIRE"},
        {"Attachée de presse", "ATTACHÉE DE PRESSE"},
        {"Agent de sécurité", "AGENT DE SÉCURITÉ"},
        {"Chargée de mission RSE", "CHARGÉE DE MISSION RSE"},
        {"Chargé de mission QSE", "CHARGÉ DE MISSION QSE"},
        {"Comptable (H/F)", "COMPTABLE"},
        {"Assistante de direction H/F", "ASSISTANTE DE DIRECTION"},
        {"Technicien de maintenance – CDI", "TECHNICIEN DE MAINTENANCE"},
        {"Auxiliaire de vie sociale", "AUXILIAIRE DE VIE SOCIALE"},
        {"Éducatrice spécialisée", "ÉDUCATRICE SPÉCIALISÉE"},
        {"Conseillère en insertion professionnelle", "CONSEILLÈRE EN INSERTION PROFESSIONNELLE"},
        {"Préparateur de commandes", "PRÉPARATEUR DE COMMANDES"},
        {"Opérateur de production", "OPÉRATEUR DE PRODUCTION"},
        {"Commercial sédentaire", "COMMERCIAL SÉDENTAIRE"},
        {"Gardien de la paix", "GARDIEN DE LA PAIX"},
        {"Infirmière diplômée d'État", "INFIRMIÈRE DIPLÔMÉE D'ÉTAT"},
        {"Aide-soignante", "AIDE-SOIGNANTE"},
        {"Secrétaire médicale", "SECRÉTAIRE MÉDICALE"},
        {"Assistante maternelle", "ASSISTANTE MATERNELLE"},
        {"Chauffeur poids lourd", "CHAUFFEUR POIDS LOURD"},
        {"Agent d'entretien", "AGENT D'ENTRETIEN"},
        {"Serveur", "SERVEUR"},
        {"Cuisinier", "CUISINIER"},
        {"Vendeuse", "VENDEUSE"},
        {"Coiffeuse", "COIFFEUSE"},
        {"Maçon", "MAÇON"},
        {"Plombier chauffagiste", "PLOMBIER CHAUFFAGISTE"},
        {"Juriste en droit social", "JURISTE EN DROIT SOCIAL"},
        {"Avocate", "AVOCATE"},
        {"Pharmacienne", "PHARMACIENNE"},
        {"Masseur-kinésithérapeute", "MASSEUR-KINÉSITHÉRAPEUTE"},
        {"Sage-femme", "SAGE-FEMME"},
        {"Ingénieur d'études", "INGÉNIEUR D'ÉTUDES"},
        {"Directrice d'agence", "DIRECTRICE D'AGENCE"},
        {"Chargée d'affaires", "CHARGÉE D'AFFAIRES"},
        {"Gestionnaire de paie", "GESTIONNAIRE DE PAIE"},
    };
    for (const auto& c : cas) {
        for (const char* nom : {"Nathalie BERNARD", "BERNARD NATHALIE", "BERNARD Nathalie", "VASSEUR NATHALIE",
                                "VASSEUR Nathalie", "Nathalie VASSEUR"}) {
            const QString t = lines({nom, c.titreEcrit, "12 rue des Lilas", "44000 Nantes", "nathalie.bernard@exemple.fr",
                                     "Expérience professionnelle",
                                     (QStringLiteral("2017 – 2025 ") + u8(c.titreEcrit) + QStringLiteral(", Groupe Hervé, Laval")).toUtf8().constData(),
                                     "Accueil du public, rédaction des courriers.",
                                     "2011 – 2017 Stagiaire puis assistant, Cabinet Durand, Caen", "Formation",
                                     "2010 BTS Assistant de manager, IUT de Nantes"});
            EXPECT_EQ(parts(DecouperSections(t)).value(0).toStdString(), c.titre) << t.toStdString();
        }
    }
}

// A CV without a title line whose training names a diploma ("Diplôme d'ingénieur en
// mécanique") gets no title from it: a diploma is no trade the person holds yet.
TEST_F(Sections, ADiplomaIsNoJobTitle)
{
    const char* diplomes[] = {"2015 Diplôme d'ingénieur en mécanique, INSA Lyon",
                              "2010 Diplôme d'État d'infirmier, Institut Fénelon",
                              "2012 BTS Assistant de manager, Lycée Jean Moulin",
                              "2018 Master Ingénieur d'affaires, IAE de Lille"};
    for (const char* d : diplomes) {
        for (const char* entete : {"Formation", "Expérience professionnelle"}) {
            const QString t = lines({"Paul MOREL", "12 rue des Lilas", "44000 Nantes", "paul.morel@exemple.fr", entete, d,
                                     "Langues", "Anglais : courant"});
            EXPECT_EQ(parts(DecouperSections(t)).value(0).toStdString(), "") << t.toStdString();
        }
    }
}
