// Activity sectors of a CV text and the pure helpers of the intake.
#include "IntakeTestSupport.h"

#include "candidates/intake/Secteurs.h"

#include <QLocale>

using namespace orv;

// Calls CalculSecteurs() and the intake helpers directly on texts written in place and compares
// the results exactly, with no window and no fixture. The sector tests go from short made-up
// texts, where scores and shares can be worked out by hand, to whole CVs of known trades, where
// just the best sector counts. The helper tests between them pin down the country rule, the name
// and status taken from a path, the text clean-up, the columns of a result line and the reordering
// of a LinkedIn export. The cases do not depend on one another, so they can be run alone or in a
// different order.
TEST(CalculSecteurs, ShortTextScoresNothingAndSharesFollowTheBestThree)
{
    // The keyword is there with a blank on both sides, yet no sector comes back: the text is 107
    // characters long, which is too short to be judged. The text of the next case has 248.
    EXPECT_TRUE(CalculSecteurs(QString(100, u'a') + QStringLiteral(" sante ")).Secteur1.isEmpty());

    // SANTE alone: its own line scores 2 (name and first keyword), insurance scores 1.
    const QString filler = QStringLiteral("Lorem ipsum dolor sit amet consectetur adipiscing elit sed do "
                                          "eiusmod tempor incididunt ut labore et dolore magna aliqua ");
    // The filler ends with a blank and the keyword brings its own, so the word stands free on both
    // sides. Its accent does not keep it from matching SANTE.
    const SecteursCV s = CalculSecteurs(filler + QStringLiteral("santé ") + filler);
    EXPECT_EQ(s.Secteur1, QStringLiteral("SANTE"));
    EXPECT_EQ(s.Secteur2, QStringLiteral("ASSURANCE ET MUTUELLE"));
    // Written with the user's decimal separator ("66,6666666666667" on a French machine).
    const QString virgule = QLocale().decimalPoint();
    // The shares are parts of the sum of the best three scores: 2 + 1 + 0 = 3, so 2/3 gives 66.67
    // and 1/3 gives 33.33. They are kept as text with 15 significant digits, hence two digits
    // before the separator and thirteen after. Taking the separator from QLocale lets the test
    // pass under any regional setting.
    EXPECT_EQ(s.Pourcent1, QStringLiteral("66") + virgule + QStringLiteral("6666666666667"));
    EXPECT_EQ(s.Pourcent2, QStringLiteral("33") + virgule + QStringLiteral("3333333333333"));

    // A keyword at the very start or end has no blank on one side and does not count.
    const SecteursCV bord = CalculSecteurs(QStringLiteral("Java ") + filler + QStringLiteral(" Linux"));
    EXPECT_TRUE(bord.Secteur1.isEmpty());
    // With no sector found the share is an empty text, not a zero.
    EXPECT_TRUE(bord.Pourcent1.isEmpty());

    // Equal best scores: the earlier line is first, the later one second.
    const SecteursCV egal = CalculSecteurs(filler + QStringLiteral(" banque credit java php ") + filler);
    // Two words speak for each sector here, banque and credit against java and php. A later line
    // has to beat the best score, not just equal it, to take first place, so the order of the
    // sector lines is part of the result: moving one changes how ties are settled.
    EXPECT_EQ(egal.Secteur1, QStringLiteral("BANQUE ET FINANCE"));
    EXPECT_EQ(egal.Secteur2, QStringLiteral("INFORMATIQUE ET TELECOMMUNICATION"));
}

TEST(IntakeHelpers, CountryRuleOfTheCompanyRow)
{
    // Three inputs followed by the two expected outputs. A code of five digits gives FRANCE, even
    // with Genève as the town (74100). A code of four digits needs a town the rule knows: it then
    // gets the country's prefix, as 1204 becomes CH1204, while 1003 Lausanne stays as it is with
    // no country. A country already filled in stops the rule, so the last row keeps both its code
    // and its own spelling of Suisse.
    struct Cas {
        const char *cp, *ville, *pays, *cpAttendu, *paysAttendu;
    } cas[] = {
        {"75011", "Paris", "", "75011", "FRANCE"},
        {"1204", "Genève", "", "CH1204", "SUISSE"},
        {"2449", "Luxembourg", "", "LU2449", "LUXEMBOURG"},
        {"1000", "Bruxelles", "", "BE1000", "BELGIQUE"},
        {"1003", "Lausanne", "", "1003", ""},
        {"74100", "Genève", "", "74100", "FRANCE"},
        {"1204", "Genève", "Suisse", "1204", "Suisse"},
    };
    for (const Cas& c : cas) {
        // Code and country are changed in place by the call, so each row works on copies; the
        // table keeps the inputs, which the failure messages print.
        QString cp = QString::fromUtf8(c.cp), pays = QString::fromUtf8(c.pays);
        intake::reglePays(cp, QString::fromUtf8(c.ville), pays);
        EXPECT_EQ(cp, QString::fromUtf8(c.cpAttendu)) << c.cp << " " << c.ville;
        EXPECT_EQ(pays, QString::fromUtf8(c.paysAttendu)) << c.cp << " " << c.ville;
    }
}

TEST(IntakeHelpers, NamesFromFilesWorkingTextAndResultLines)
{
    // The extension and the leading CV are cut off and the rest is put in capitals.
    EXPECT_EQ(intake::nomDepuisFichier(QStringLiteral("CV Morvan.pdf")), QStringLiteral("MORVAN"));
    EXPECT_EQ(intake::nomDepuisFichier(QStringLiteral("CV Morvan 2019.pdf")), QStringLiteral("MORVAN 9"));
    // Without a dot in the file name the result is empty, not the whole name, so a caller must be
    // ready to get no name at all.
    EXPECT_EQ(intake::nomDepuisFichier(QStringLiteral("sans_point")), QString());

    // The bar becomes a blank, and the two characters § and ð, standing side by side, become a
    // single hyphen.
    EXPECT_EQ(intake::texteDeTravail(QStringLiteral("a|b \u00A7\u00F0 c")), QStringLiteral("a b - c"));

    // The line has fixed columns: 30 characters for the file name, one blank, 25 for the person,
    // then the status from position 56 (30 + 1 + 25). The folder is left out and a long file name
    // is cut, here in the middle of tres. Changing a width shifts the columns after it.
    const QString l = intake::ligneResultat(QStringLiteral("/cv/dossier/un_nom_de_fichier_vraiment_tres_long.pdf"),
                                            QStringLiteral("GARNIER"), QStringLiteral("Lucie"),
                                            statut::Cree);
    EXPECT_EQ(l.left(30), QStringLiteral("un_nom_de_fichier_vraiment_tre"));
    EXPECT_EQ(l.mid(30, 1), QStringLiteral(" "));
    // GARNIER Lucie has 13 characters, so 12 blanks fill the column. Without them the status would
    // start at a different place for each person.
    EXPECT_EQ(l.mid(31, 25), QStringLiteral("GARNIER Lucie").leftJustified(25));
    EXPECT_EQ(l.mid(56), statut::Cree);

    // The status is the name of the folder that directly holds the file, in capitals; the folders
    // above it play no part.
    EXPECT_EQ(intake::statutDepuisDossier(QStringLiteral("/cv/Commercial Paris/lefevre.doc")),
              QStringLiteral("COMMERCIAL PARIS"));
    // Here that folder is cv itself, and the result is CV.
    EXPECT_EQ(intake::statutDepuisDossier(QStringLiteral("/cv/lefevre.doc")), QStringLiteral("CV"));
}

TEST(IntakeHelpers, LinkedInContactHeaderMovesToTheEnd)
{
    const QString crlf = QStringLiteral("\r\n");
    // The profile address is broken over two lines after anne-, as happens in a narrow column, so
    // the function has to mend it as well as move it. The lines fin and fin2 close the body of the
    // text.
    const QString t = QStringLiteral("Contacter") + crlf + QStringLiteral("www.linkedin.com/in/anne-") + crlf
                      + QStringLiteral("morvan-12 (LinkedIn)") + crlf + QStringLiteral("Anne Morvan") + crlf
                      + QStringLiteral("Comptable") + crlf + QStringLiteral("Paris") + crlf + QStringLiteral("fin")
                      + crlf + QStringLiteral("fin2");
    // Checked first and with ASSERT, since rebuilding makes sense just for a text recognised as a
    // LinkedIn export.
    ASSERT_TRUE(intake::estTexteLinkedIn(t));
    const QString r = intake::reconstruireLinkedIn(t);
    EXPECT_FALSE(r.startsWith(crlf + QStringLiteral("Contacter")));
    // The input ended with fin2, so ending with this block proves that the header was moved behind
    // the body. The two halves of the address are joined with no line break: anne- and morvan-12
    // give anne-morvan-12.
    EXPECT_TRUE(r.endsWith(QStringLiteral("Contacter") + crlf
                           + QStringLiteral("www.linkedin.com/in/anne-morvan-12 (LinkedIn)")))
        << r.toStdString();
    // The person's name came right after the header in the input; it must not be lost when the
    // header is taken out.
    EXPECT_TRUE(r.contains(QStringLiteral("Anne Morvan")));
}

// CVs of known trades, as people write them (their title, their jobs, their training, the
// words every CV holds: "à la recherche d'un poste", "accueil", "qualité", "contrat", a
// laboratory school or a transport company as an employer's name): each is filed in the
// sector of its trade. An accountant is no scientist, whatever research she is after.
TEST(CalculSecteurs, CvsOfKnownTradesGoToTheirSector)
{
    const struct {
        // Goes into the text three times: as the title, in the job sought and in the last job
        // held.
        const char* metier;
        // Goes in once, below the last job; it carries the words proper to the trade.
        const char* lignes;
        // Must match the sector's name letter for letter, accents included: BÂTIMENT has one,
        // ENERGIE has none.
        const char* secteur;
    } cas[] = {
        {"Comptable", "Comptable unique en cabinet d'expertise comptable. Tenue de la comptabilité générale, déclarations de TVA, bilans et liasses fiscales. BTS Comptabilité et gestion.", "GESTION ENTREPRISE"},
        {"Comptable fournisseurs", "Saisie des factures, rapprochements bancaires, lettrage des comptes. Logiciel Sage. Master Comptabilité Contrôle Audit.", "GESTION ENTREPRISE"},
        {"Assistante de direction", "Secrétariat de direction, gestion des agendas, accueil téléphonique, organisation des réunions, comptes rendus.", "GESTION ENTREPRISE"},
        {"Gestionnaire de paie", "Établissement de la paie de 300 salariés, déclarations sociales DSN, gestion des absences, administration du personnel.", "GESTION ENTREPRISE"},
        {"Contrôleur de gestion", "Élaboration du budget, reporting mensuel, tableaux de bord, analyse des écarts, clôtures comptables.", "GESTION ENTREPRISE"},
        {"Acheteur", "Achat de matières premières, négociation avec les fournisseurs, approvisionnement, suivi des stocks.", "GESTION ENTREPRISE"},
        {"Infirmière", "Infirmière en service de médecine à l'hôpital, soins techniques, suivi des patients, diplôme d'État d'infirmier.", "SANTE"},
        {"Aide-soignante", "Aide-soignante en EHPAD et en clinique, soins d'hygiène et de confort des patients, diplôme d'aide-soignant.", "SANTE"},
        {"Pharmacien", "Pharmacien adjoint en officine, délivrance des médicaments, conseil aux patients, préparations.", "SANTE"},
        {"Secrétaire médicale", "Secrétariat d'un cabinet médical, prise de rendez-vous des patients, dossiers médicaux.", "SANTE"},
        {"Ambulancier", "Ambulancier diplômé d'État, transport de patients vers l'hôpital, gestes d'urgence.", "SANTE"},
        {"Éducateur spécialisé", "Éducateur spécialisé en foyer, accompagnement d'adolescents en difficulté, handicap, travail avec les familles.", "SOCIAL"},
        {"Assistante sociale", "Accompagnement social des familles en difficulté, accès aux droits, logement, insertion. Diplôme d'État d'assistant de service social.", "SOCIAL"},
        {"Conseillère en insertion professionnelle", "Accompagnement des demandeurs d'emploi, insertion professionnelle, ateliers CV, association d'insertion.", "SOCIAL"},
        {"Chargé de clientèle assurance", "Gestion d'un portefeuille de contrats IARD et prévoyance, assurance habitation et automobile, mutuelle santé.", "ASSURANCE ET MUTUELLE"},
        {"Gestionnaire sinistres", "Gestion des sinistres automobile et habitation pour une compagnie d'assurance, indemnisation des assurés.", "ASSURANCE ET MUTUELLE"},
        {"Conseiller bancaire", "Conseiller clientèle en banque de détail, crédit immobilier, placements financiers, épargne.", "BANQUE ET FINANCE"},
        {"Analyste financier", "Analyse financière des entreprises, risque de crédit, marchés financiers, banque d'investissement.", "BANQUE ET FINANCE"},
        {"Opérateur de production", "Opérateur de conditionnement en usine agroalimentaire, hygiène HACCP, produits laitiers.", "INDUSTRIE AGRO-ALIMENTAIRE"},
        {"Responsable qualité agroalimentaire", "Qualité et sécurité des aliments en industrie agroalimentaire, plan HACCP, audits IFS.", "INDUSTRIE AGRO-ALIMENTAIRE"},
        {"Comédien", "Comédien de théâtre, spectacles jeunesse, tournées, scène nationale, doublage.", "ART ET SPECTACLE"},
        {"Régisseur son", "Régie son de spectacles vivants, festivals, salles de concert, intermittent du spectacle.", "ART ET SPECTACLE"},
        {"Maçon", "Maçon en gros oeuvre, chantiers de maisons individuelles, coffrage, maçonnerie, CAP maçon.", "BÂTIMENT ET TRAVAUX PUBLICS"},
        {"Électricien", "Électricien du bâtiment, installations électriques neuves et rénovation sur chantier, habilitations électriques.", "BÂTIMENT ET TRAVAUX PUBLICS"},
        {"Conducteur de travaux", "Conduite de chantiers de bâtiment et de travaux publics, BTP, planning des corps d'état.", "BÂTIMENT ET TRAVAUX PUBLICS"},
        {"Peintre en bâtiment", "Peintre en bâtiment, préparation des supports, enduits, revêtements muraux, chantiers de rénovation.", "BÂTIMENT ET TRAVAUX PUBLICS"},
        {"Chercheuse en biologie", "Doctorat de biologie cellulaire, thèse au laboratoire de recherche, publications scientifiques, soutenance en 2019.", "SCIENTIFIQUES"},
        {"Ingénieur de recherche", "Recherche en physique des matériaux, laboratoire du CNRS, publications, encadrement de doctorants.", "SCIENTIFIQUES"},
        {"Chauffeur livreur", "Livraison de colis, tournées régionales, chauffeur poids lourd, permis C, transport de marchandises.", "TRANSPORTS ET LOGISTIQUE"},
        {"Magasinier cariste", "Magasinier en entrepôt logistique, préparation de commandes, stockage, CACES 1 3 5.", "TRANSPORTS ET LOGISTIQUE"},
        {"Responsable logistique", "Responsable d'entrepôt, logistique et transport, gestion des flux, stocks, expéditions.", "TRANSPORTS ET LOGISTIQUE"},
        {"Professeur des écoles", "Professeur des écoles en classe de CM1, enseignement, préparation des séances, éducation nationale.", "ENSEIGNEMENT ET FORMATION"},
        {"Formatrice", "Formatrice pour adultes, animation de sessions de formation, ingénierie pédagogique.", "ENSEIGNEMENT ET FORMATION"},
        {"Technicien de maintenance CVC", "Maintenance d'installations de chauffage et de climatisation, pompes à chaleur, dépannages.", "INSTALLATION ET MAINTENANCE"},
        {"Frigoriste", "Frigoriste, installation et maintenance de groupes froids et de climatisation, attestation fluides.", "INSTALLATION ET MAINTENANCE"},
        {"Commercial terrain", "Commercial itinérant, prospection de nouveaux clients, vente de solutions aux entreprises, développement du chiffre d'affaires.", "VENTE ET COMMERCE"},
        {"Vendeuse", "Vendeuse en prêt-à-porter, conseil à la clientèle, vente, encaissement, mise en rayon.", "VENTE ET COMMERCE"},
        {"Téléconseiller", "Téléprospection et vente par téléphone, relation client, CRM Salesforce.", "VENTE ET COMMERCE"},
        {"Développeur web", "Développement d'applications web en PHP et Java, bases SQL, serveurs Linux, intégration continue.", "INFORMATIQUE ET TELECOMMUNICATION"},
        {"Administrateur systèmes", "Administration de serveurs Windows et Linux, réseaux informatiques, sauvegardes, virtualisation.", "INFORMATIQUE ET TELECOMMUNICATION"},
        {"Technicien télécoms", "Installation de réseaux télécoms, fibre optique, téléphonie d'entreprise, informatique.", "INFORMATIQUE ET TELECOMMUNICATION"},
        {"Ingénieur énergie", "Ingénieur en énergie, production d'électricité, réseaux de gaz, centrale nucléaire, EDF.", "ENERGIE ET INDUSTRIE PETROLIERE"},
        {"Technicien d'usinage", "Usinage sur machines à commande numérique, mécanique de précision, programmation, industrie aéronautique.", "INDUSTRIE"},
        {"Mécanicien industriel", "Mécanicien de maintenance industrielle, machines de production, mécanique, usine métallurgique.", "INDUSTRIE"},
        {"Négociatrice immobilier", "Négociatrice en agence immobilière, estimation des biens, prise de mandats, ventes immobilières.", "IMMOBILIER"},
        {"Gestionnaire de copropriété", "Gestionnaire de copropriété chez un syndic, assemblées générales, immobilier résidentiel.", "IMMOBILIER"},
        {"Chargée d'études environnement", "Études d'impact environnemental, qualité de l'eau et des sols, ICPE, géologie.", "ENVIRONNEMENT"},
        {"Exploitant agricole", "Exploitant agricole, culture de céréales et de légumes, élevage bovin, agriculture biologique.", "AGRICULTURE ET PECHE"},
        {"Traductrice", "Traduction de documents techniques, rédaction, relecture, littérature jeunesse.", "LANGUES ET ECRIT"},
        {"Boucher", "Boucher charcutier en boucherie artisanale, découpe, préparation, commerce de proximité.", "COMMERCE ARTISANAL"},
        {"Coiffeuse", "Coiffeuse en salon de coiffure, coupe, couleur, brushing, accueil de la clientèle, commerce artisanal.", "COMMERCE ARTISANAL"},
        {"Chargée de communication", "Communication interne et externe, relations presse, réseaux sociaux, publicité, marketing.", "MARKETING ET COMMUNICATION"},
        {"Juriste en droit social", "Juriste en droit social, rédaction des contrats, contentieux prud'homal, veille juridique.", "DROIT"},
        {"Avocate", "Avocate au barreau de Lyon, droit des affaires, droit pénal, plaidoiries au tribunal.", "DROIT"},
    };
    // Counts the rows that are right for the line printed at the end; it does not decide whether
    // the test passes.
    int justes = 0;
    for (const auto& c : cas) {
        // Everything but the two inserted parts is the same for all rows, so these shared words
        // must never outweigh the trade's own. Both values are passed to one arg() call, which
        // fills the places in a single pass: a percent sign with a digit inside a value would not
        // be taken for a place to fill.
        const QString texte =
            QStringLiteral("Marie DURAND\r\n%1\r\n12 rue des Lilas, 44000 Nantes\r\nÀ la recherche d'un poste de %1 en CDI.\r\n"
                           "Expérience professionnelle\r\n2017 – 2025 %1, Transports Michelet puis Laboratoires Durand\r\n%2\r\n"
                           "Formation\r\n2010 Baccalauréat\r\nCompétences\r\nBureautique : Word, Excel. Accueil, qualité, "
                           "respect des délais, travail en équipe.\r\nLangues : anglais courant\r\n"
                           "Centres d'intérêt : lecture, randonnée, publication d'un blog de cuisine\r\nPermis B\r\n")
                .arg(QString::fromUtf8(c.metier), QString::fromUtf8(c.lignes));
        const SecteursCV s = CalculSecteurs(texte);
        // EXPECT lets the loop go on after a wrong row, so one run lists all the trades a change
        // in the keywords has moved. Comparing as std::string makes the failure message show
        // readable UTF-8 text.
        EXPECT_EQ(s.Secteur1.toStdString(), c.secteur) << c.metier;
        justes += s.Secteur1 == QString::fromUtf8(c.secteur);
    }
    // Printed on success too. A count below the number of rows means that the checks above have
    // already failed the test.
    std::printf("%d of %zu CVs in their trade's sector\n", justes, std::size(cas));
}
