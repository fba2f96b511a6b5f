// The candidate, CV, photograph, colour and dictionary-family tokens of the merge.
#include "MergeFixture.h"

#include "shared/MessageBox.h"

using namespace orv;

namespace {
// Adds nothing to the base fixture. TEST_P needs a class of its own name, and the instantiation at
// the end of the file refers to the same name.
class MergeCandidate : public test::MergeTest {};
}

TEST_P(MergeCandidate, TheShownCandidateFillsItsTokens)
{
    ORV_MERGE_ENGINE();
    // "#NomCV#" in this exact case opens the candidate steps, so most texts below carry it even
    // where another token is under test. The numbers passed to merge after the text are company,
    // contact, candidate: cv2 is given here, yet the values expected are those of the card's
    // candidate.
    const QString t = QStringLiteral("#NomCV# #PrenomCV# #Situation# #NbEnfants# #InitialesCV# #Age# #DepartementCV# "
                                     "#titrecv# #titrelongcv# #1lnomCV# #FonctionCapsCV# #DateNaissanceCV#");
    // The candidate card shows the first candidate: its row is used whatever number is given.
    EXPECT_EQ(merge(t, 0, 0, cv2),
              QStringLiteral("DUBOIS Jeanne Mariée 3 enfants J.D. 34 ans 06 Madame Madame D. COMPTABLE 12/11/1990"));

    // The sex picks the ending and the case of the code does not matter: "d" with "m" gives
    // "Divorcé", "D" with "f" gives "Divorcée". Zero children leaves an empty value after the
    // template's space, one child is singular, and a code or count with no wording, "V" and -1,
    // comes out as stored.
    struct Case {
        const char *situation, *sexe;
        int enfants;
        const char* out;
    } cases[] = {{"C", "M", 1, "Célibataire 1 enfant"}, {"d", "m", 0, "Divorcé "}, {"D", "f", 2, "Divorcée 2 enfants"},
                 {"V", "F", -1, "V -1"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(db.execute(QStringLiteral("update CV set Situation = ?, Sexe = ?, NbEnfants = ? where Num = ?"),
                               {QString::fromLatin1(c.situation), QString::fromLatin1(c.sexe), c.enfants, cv1}));
        EXPECT_EQ(merge(QStringLiteral("#NomCV#|#Situation# #NbEnfants#"), 0, 0),
                  QStringLiteral("DUBOIS|") + QString::fromUtf8(c.out))
            << c.situation;
    }
    // A birth date of 1 January keeps its year only; other dates of the text are left alone.
    ASSERT_TRUE(db.execute(QStringLiteral("update CV set DateNaissance = ?, Prenom = ? where Num = ?"),
                           {test::at(1985, 1, 1), QStringLiteral("Jo"), cv1}));
    // 1 January 1985 becomes "1985" while "01/01/2024" typed in the template stays, so the
    // shortening must apply to the candidate's value and not to the merged text as a whole.
    EXPECT_EQ(merge(QStringLiteral("#NomCV# né en #DateNaissanceCV#, du 01/01/2024 au 31/12/2024 [#titrecv#]"), 0, 0),
              QStringLiteral("DUBOIS né en 1985, du 01/01/2024 au 31/12/2024 [#titrecv#]"));
}

TEST_P(MergeCandidate, GateContactsAndOtherSources)
{
    ORV_MERGE_ENGINE();
    // Small letters only, or a hidden card: the candidate steps do not run.
    EXPECT_EQ(merge(QStringLiteral("[#etudes#|#Situation#]"), 0, 0), QStringLiteral("[|#Situation#]"));
    hideCandidate();
    // With the card hidden the tokens do not all behave alike: "#NomCV#" and "#contenucv#" are
    // emptied, "#Situation#" stays as typed.
    EXPECT_EQ(merge(QStringLiteral("[#NomCV#|#Situation#|#contenucv#]"), 0, 0), QStringLiteral("[|#Situation#|]"));

    showCandidate(true);
    EXPECT_EQ(merge(QStringLiteral("#mobileCV# #TelephoneCV# #emailCV#"), 0, 0),
              QStringLiteral("0612345678 0493000000 jeanne.dubois@mail.fr"));
    // The candidate's own company row; an empty column loses its token.
    EXPECT_EQ(merge(QStringLiteral("#Adresse1CV#, #VilleCV# [#FaxCV#] #telephoneCV#"), 0, 0),
              QStringLiteral("5 Avenue Foch, Nice [] 0493000000"));
    // No stored candidate on the card: the candidate of the given contact.
    state().setField(QStringLiteral("FormCV.Num"), QString());
    // Both numbers are cleared before the next merge, so the candidate can only come from the
    // contact passed to it.
    state().setField(QStringLiteral("FormCV.NumSoc"), QString());
    EXPECT_EQ(merge(QStringLiteral("#NomCV# #CPCV#"), 0, contCand), QStringLiteral("DUBOIS 06000"));
    // A CV viewed from the web: the card's own fields.
    state().setField(QStringLiteral("FormCV.Num"), QStringLiteral("-1"));
    mergeWindows().candidateControls = [] {
        return QList<ControlText>{{QStringLiteral("Nom"), QStringLiteral("Web & Co")},
                                  {QStringLiteral("Mobile"), QStringLiteral("0700000000")}};
    };
    // Values read from the card's controls are escaped like stored ones, "&" becoming "&amp;". The
    // callback gives no birth date, so "#Age#" ends up empty.
    EXPECT_EQ(merge(QStringLiteral("#NomCV# #MobileCV# [#Age#]"), 0, 0), QStringLiteral("Web &amp; Co 0700000000 []"));
}

TEST_P(MergeCandidate, CvAsShownAndItsSections)
{
    ORV_MERGE_ENGINE();
    const QString t = QStringLiteral("#Competences#|#Experience#|#etudes#|#divers#|#langues#|#reste#|#objectifs#|#texteo#");
    EXPECT_EQ(merge(t, 0, 0),
              QStringLiteral("<cv>Droit social, contrats</cv>|<cv>2015-2020 : Comptable</cv>|<cv>Master CCA</cv>|"
                             "Permis B<br>Sport|<cv>Anglais</cv>&nbsp;|Ligne libre&nbsp;|Devenir DAF&nbsp;|Texte reçu&nbsp;"));
    // This setting changes the markup around the sections: "<cv>" becomes "<s>", and "#divers#",
    // bare until now, is wrapped too.
    state().setSetting(QStringLiteral("ChoixMEF"), QStringLiteral("3"));
    EXPECT_TRUE(merge(t, 0, 0).startsWith(QLatin1String("<s>Droit social, contrats</s>|<s>2015-2020 : Comptable</s>|"
                                                        "<s>Master CCA</s>|<s>Permis B<br>Sport</s>|")));

    int rendered = 0;
    // The callback holds a reference to the local counter, so it must not be called once this test
    // has returned.
    mergeWindows().afficherImageCV = [&] { ++rendered; };
    mergeWindows().getTxHtml = [] {
        return QStringLiteral("<html><body bgcolor=white><p>CV</p></body></html>");
    };
    state().setField(QStringLiteral("FormCV.MotsEnGras"), QStringLiteral("java"));
    state().setField(QStringLiteral("FormCV.TTView0Visible"), true);
    // The body element becomes a div that keeps its attributes, and the html element around it is
    // dropped, so the CV can sit inside another page.
    EXPECT_EQ(merge(QStringLiteral("#ContenuCV#"), 0, 0), QStringLiteral("<div  bgcolor=white><p>CV</p></div>"));
    EXPECT_EQ(rendered, 1);
    // The words to embolden are emptied by the merge.
    EXPECT_EQ(state().fieldText(QStringLiteral("FormCV.MotsEnGras")), QString());
    // "-1" in place of HTML stands for no content: the token is emptied and "-1" is not printed.
    mergeWindows().getTxHtml = [] { return QStringLiteral("-1"); };
    EXPECT_EQ(merge(QStringLiteral("[#contenucv#]"), 0, 0), QStringLiteral("[]"));

    state().setField(QStringLiteral("FormCV.TTView0Visible"), false);
    mergeWindows().cvBrowserBodyHtml = [] { return QStringLiteral("<p>SUIVI DU CANDIDAT</p>"); };
    // Created just before the merge that raises the message, so exactly one is expected. The
    // content is inserted all the same.
    MessageRecorder messages(ReponseOk);
    EXPECT_EQ(merge(QStringLiteral("#contenucv#"), 0, 0), QStringLiteral("<p>SUIVI DU CANDIDAT</p>"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].texte.startsWith(QStringLiteral("Le CV associé à ce message")));
}

TEST_P(MergeCandidate, PhotographAndColours)
{
    ORV_MERGE_ENGINE();
    // arg() applies to the literal alone, so a percent sign in the base path is left untouched.
    const QString photo = state().Chemin + QStringLiteral("/PJ/S%1/PhotoIdentite.bmp").arg(socCand);
    EXPECT_EQ(merge(QStringLiteral("#NomCV# #Photographie# [#photographie#]"), 0, 0),
              QStringLiteral("DUBOIS <IMG border=3 WIDTH=100px style='border-color:#995511' align=right SRC=file://")
                  + photo + QStringLiteral("> []"));
    // The last argument keeps the template's greys, which also leaves the photograph's border at
    // #808080 instead of the CV colour.
    EXPECT_TRUE(merge(QStringLiteral("#NomCV# #Photographie#"), 0, 0, 0, MergeForm::Html, true)
                    .contains(QLatin1String("border-color:#808080")));
    // Once the file is gone the token gives nothing, rather than an image tag with a dead source.
    QFile::remove(photo);
    EXPECT_EQ(merge(QStringLiteral("#NomCV# [#Photographie#]"), 0, 0), QStringLiteral("DUBOIS []"));

    const QString t = QStringLiteral("#NomCV# #808080 #c0c0c0 #C0C0C0");
    // #808080 takes the CV colour and #c0c0c0 a pale tint of it. The match is case-sensitive, so
    // #C0C0C0 is left alone.
    EXPECT_EQ(merge(t, 0, 0), QStringLiteral("DUBOIS #995511 #F2E9E0 #C0C0C0"));
    EXPECT_EQ(merge(t, 0, 0, 0, MergeForm::Html, true), QStringLiteral("DUBOIS #808080 #c0c0c0 #C0C0C0"));
    // A value that is not a colour falls back to black, and the merge writes "0" back into the
    // setting.
    state().setSetting(QStringLiteral("CouleurCV"), QStringLiteral("rouge"));
    EXPECT_EQ(merge(t, 0, 0), QStringLiteral("DUBOIS #000000 #DEDEDE #C0C0C0"));
    EXPECT_EQ(state().setting(QStringLiteral("CouleurCV")), QStringLiteral("0"));
}

TEST_P(MergeCandidate, DictionaryFamiliesFoundInTheCv)
{
    ORV_MERGE_ENGINE();
    // A token is its family name without the spaces. "Contrats" is found although the CV says
    // "contrats"; "Cobol" is not in the CV, so its family comes out empty.
    const std::tuple<const char*, const char*, bool> rows[] = {
        {"Compétences juridiques", "Droit social", true}, {"Compétences juridiques", "Contrats", true},
        {"Compétences juridiques", "Fiscalité", false},   {"Compétences langages", "Cobol", true},
        {"Métiers", "Comptable", true},                   {"Métiers", "Boulanger", true},
        {"Diplômes et brevets", "Master", true},          {"Sociétés", "A", true},
    };
    for (auto [famille, terme, actif] : rows)
        insert("Referentiel", {"Famille", "Terme", "Actif"},
               {QString::fromUtf8(famille), QString::fromUtf8(terme), actif});
    const QString out = merge(QStringLiteral("<p>#FonctionCV#</p>|#Compétencesjuridiques#|#Compétenceslangages#|#Métiers#|"
                                             "#Diplômesetbrevets#|#Sociétés#"),
                              0, 0);
    // Either order of the two terms is accepted. A single term keeps its trailing separator,
    // "Comptable, ", whereas two terms end without one.
    EXPECT_TRUE(out == QStringLiteral("<p>Comptable</p>|Droit social, Contrats||Comptable, |Master, |A, ")
                || out == QStringLiteral("<p>Comptable</p>|Contrats, Droit social||Comptable, |Master, |A, "))
        << out.toStdString();
    // Two terms found means one comma, so a third term or a trailing separator would fail here.
    EXPECT_EQ(merge(QStringLiteral("#NomCV#|#Compétencesjuridiques#"), 0, 0, 0, MergeForm::Html).count(u','), 1);
}

// TEST_P bodies run only for the parameters an instantiation supplies, so every test above depends
// on this line.
ORV_BOTH_ENGINES(MergeCandidate);
