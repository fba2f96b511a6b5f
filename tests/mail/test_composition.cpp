/*
 * Tests the logic behind the mail composition window, first as functions of their arguments
 * (frame, options, sender, templates, signature, address fields), mostly through tables of inputs
 * and expected results. The rest runs against a base filled by CompositionBase. CompositionEnvoi
 * adds a mail sender and a trigger that only record their calls, so that EnvoyerMessage can be
 * followed from the fields to the message, the event row, the copied files and the trigger. The
 * shared base, the senders and the trigger are global: SetUp replaces them and TearDown must put
 * them back.
 */
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "database/SharedDatabase.h"
#include "mail/Composition.h"
#include "mail/CompositionAdresses.h"
#include "mail/EnvoyerEmail.h"
#include "shared/Triggers.h"

using namespace orv;
using namespace orv::composition;
using namespace orv::test;

// ---- the window's numbers, options and sender (no base)

TEST(CompositionFenetre, SizeFollowsTheMainWindowWithinItsLimits)
{
    // l, t, w and h are the main window's left, top, width and height. Both expected frames are
    // centred on it: in the second case the left is 1000 + (25000 - 20000) / 2 = 3500 and the top
    // 2000 + (16000 - 13000) / 2 = 3500.
    struct Cas {
        int l, t, w, h;
        Cadre attendu;
    } cas[] = {
        {0, 0, 18000, 12000, {1000, 500, 16000, 11000}},
        {1000, 2000, 25000, 16000, {3500, 3500, 20000, 13000}},
    };
    for (const Cas& c : cas) {
        const Cadre r = cadreFenetre(c.l, c.t, c.w, c.h);
        EXPECT_EQ(r.largeur, c.attendu.largeur);
        EXPECT_EQ(r.hauteur, c.attendu.hauteur);
        EXPECT_EQ(r.gauche, c.attendu.gauche);
        EXPECT_EQ(r.haut, c.attendu.haut);
    }
}

TEST(CompositionFenetre, OptionsOfEachSendingMode)
{
    // The indirect option is set, and its box ticked, only in mode 0 without direct sending; a
    // direct send in mode 0 hides the box. Mode 1 is the one that turns the priority off.
    struct Cas {
        const char* type;
        bool direct;
        bool visible, coche;
        int indirect;
        bool priorite;
    } cas[] = {
        {"0", true, true, false, 0, true},
        {"0", false, true, true, 1, true},
        {"1", false, false, false, 0, false},
        {"2", false, false, false, 0, true},
        {"", false, true, true, 1, true},  // no setting reads as 0
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.type) + (c.direct ? " direct" : ""));
        const Options o = optionsEnvoi(QString::fromLatin1(c.type), c.direct);
        EXPECT_EQ(o.outlookVisible, c.visible);
        EXPECT_EQ(o.outlookCoche, c.coche);
        EXPECT_EQ(o.OutlookEnvoiIndirect, c.indirect);
        EXPECT_EQ(o.prioriteActive, c.priorite);
        // The receipt option follows the priority in each mode, hence the single expected column
        // for both.
        EXPECT_EQ(o.accuseActive, c.priorite);
    }
}

TEST(CompositionFenetre, SenderAtLoadAndItsSwitch)
{
    const QString u = QStringLiteral("Alice Martin"), soc = QStringLiteral("Cabinet Durand");
    // The arguments are the user's name, the user's address, the firm's address and the firm's
    // name. Without a personal address the firm is the sender, and the label is shown but
    // disabled.
    Expediteur e = expediteurAuChargement(u, QString(), QStringLiteral("rh@cabinet.fr"), soc);
    EXPECT_EQ(e.emetteur.value_or(QString()), QStringLiteral("Cabinet Durand<rh@cabinet.fr>"));
    // The label names the sender a click would switch to, not the current one: it reads "Email
    // perso." while the firm is sending.
    EXPECT_EQ(e.libelle, QStringLiteral("Email perso."));
    EXPECT_FALSE(e.libelleActif);
    EXPECT_TRUE(e.libelleVisible);

    // With neither address there is nothing to offer: no sender is returned and the label is
    // hidden.
    e = expediteurAuChargement(u, QString(), QString(), soc);
    EXPECT_FALSE(e.emetteur.has_value());  // the field keeps its text
    EXPECT_FALSE(e.libelleVisible);

    e = expediteurAuChargement(u, QStringLiteral("alice@cabinet.fr"), QStringLiteral("rh@cabinet.fr"), soc);
    EXPECT_EQ(e.emetteur.value_or(QString()), QStringLiteral("Alice Martin<alice@cabinet.fr>"));
    EXPECT_EQ(e.libelle, QStringLiteral("Email société"));
    EXPECT_TRUE(e.libelleActif);

    // With no address of one's own, the switch keeps giving the firm's sender.
    Bascule b = basculerExpediteur(QStringLiteral("Email société"), u, QString(), QStringLiteral("rh@cabinet.fr"), soc);
    EXPECT_EQ(b.emetteur, QStringLiteral("Cabinet Durand<rh@cabinet.fr>"));
    // The label does not change, as there is no personal address to go back to; the second call
    // therefore repeats the first.
    EXPECT_EQ(b.libelle, QStringLiteral("Email société"));
    b = basculerExpediteur(b.libelle, u, QString(), QStringLiteral("rh@cabinet.fr"), soc);
    EXPECT_EQ(b.emetteur, QStringLiteral("Cabinet Durand<rh@cabinet.fr>"));
    // Back and forth with both addresses.
    b = basculerExpediteur(QStringLiteral("Email société"), u, QStringLiteral("alice@cabinet.fr"),
                           QStringLiteral("rh@cabinet.fr"), soc);
    // The label is the only memory of the switch: the one returned here has to be passed to the
    // next call, or the same sender would come again.
    EXPECT_EQ(b.libelle, QStringLiteral("Email perso."));
    b = basculerExpediteur(b.libelle, u, QStringLiteral("alice@cabinet.fr"), QStringLiteral("rh@cabinet.fr"), soc);
    EXPECT_EQ(b.emetteur, QStringLiteral("Alice Martin<alice@cabinet.fr>"));
    EXPECT_EQ(b.libelle, QStringLiteral("Email société"));

    // The name's capitals are put in order, but its exact form is not fixed here: this line checks
    // the address part, the next that the typed "aLICE" did not stay.
    EXPECT_EQ(emetteurUtilisateur(QStringLiteral("aLICE  d'ÉVRY"), QStringLiteral("a@b.fr")).section(u'<', 1),
              QStringLiteral("a@b.fr>"));
    EXPECT_FALSE(emetteurUtilisateur(QStringLiteral("aLICE"), QStringLiteral("a@b.fr")).startsWith(u"aLICE"));
}

// ---- templates

TEST(CompositionModeles, GroupsAppearAboveTwentyTemplates)
{
    // In these cases a prefix of two characters ("01", "AB") is passed over and the group is the
    // first word after the dash, while a longer prefix such as "Cand" is the group itself. Without
    // a dash, or with nothing after it, the group is empty.
    struct Cas {
        const char* nom;
        const char* groupe;
    } groupes[] = {{"01 - Relance client", "Relance"}, {"Cand - Rejet", "Cand"}, {"Bienvenue", ""},
                   {"01 -", ""},                      {"AB - x", "x"}};
    for (const Cas& c : groupes)
        EXPECT_EQ(groupeModele(QString::fromUtf8(c.nom)), QString::fromUtf8(c.groupe)) << c.nom;

    QStringList noms;
    // The number is padded to two digits so that sorting by text keeps the numeric order.
    for (int i = 0; i < 20; ++i)
        noms << QStringLiteral("Cand - Modele %1").arg(i, 2, 10, QLatin1Char('0'));
    // Twenty names are still within the limit, so the list has no headings; the template lines are
    // indented all the same.
    QStringList lignes = lignesModeles(noms);
    ASSERT_EQ(lignes.size(), 20);
    EXPECT_EQ(lignes.first(), QStringLiteral("        Cand - Modele 00"));

    noms << QStringLiteral("01 - Relance client") << QStringLiteral("Bienvenue");
    // Headings follow the order of the names, so the list is sorted first: digits come before
    // letters, which puts "01 - Relance client" ahead of "Bienvenue" and the Cand templates.
    noms.sort();
    lignes = lignesModeles(noms);
    // "01 - Relance client", "Bienvenue" (no group: stays under RELANCE), then CAND.
    const QStringList debut = lignes.mid(0, 4);
    EXPECT_EQ(debut, (QStringList{QStringLiteral("RELANCE"), QStringLiteral("        01 - Relance client"),
                                  QStringLiteral("        Bienvenue"), QStringLiteral("CAND")}));
    // 22 templates and two headings, RELANCE and CAND: the twenty Cand names share one.
    EXPECT_EQ(lignes.size(), 22 + 2);

    // The indent is what tells a template from a heading. It is removed from the name returned,
    // and a line without it gives no template.
    EXPECT_EQ(modeleDeLigne(QStringLiteral("        Cand - Rejet")).value_or(QString()), QStringLiteral("Cand - Rejet"));
    EXPECT_FALSE(modeleDeLigne(QStringLiteral("CAND")).has_value());
}

TEST(CompositionModeles, CivilityFromTheRecipientsFirstName)
{
    // Two spellings of the markers, to show that upper and lower case are both recognised.
    const QString corps = QStringLiteral("Bonjour #TITRE#, #titrelong# ...");
    // The name is taken only when the contact number is empty and "<" is at least the 6th
    // character. Its first word is then the first name, and the markers are replaced only if that
    // word is a known one: "Durand Sophie" gives "Durand", so the body stays as it was.
    struct Cas {
        const char* destinataire;
        bool numContactVide;
        bool nomPris;
        const char* nom;
        const char* prenom;
        const char* corps;
    } cas[] = {
        {"Sophie Durand<s@d.fr>", true, true, "Sophie Durand", "Sophie", "Bonjour Madame, Madame ..."},
        {"Paul Durand<p@d.fr>", true, true, "Paul Durand", "Paul", "Bonjour Monsieur, Monsieur ..."},
        {"Durand Sophie<p@d.fr>", true, true, "Durand Sophie", "Durand", "Bonjour #TITRE#, #titrelong# ..."},
        {"Sophie<s@d.fr>", true, true, "Sophie", "", "Bonjour #TITRE#, #titrelong# ..."},
        {"Ab Cd<s@d.fr>", true, true, "Ab Cd", "Ab", "Bonjour #TITRE#, #titrelong# ..."},  // "<" 6th
        {"Ab C<s@d.fr>", true, false, "", "", "Bonjour #TITRE#, #titrelong# ..."},        // "<" 5th
        {"Sophie Durand<s@d.fr>", false, false, "", "", "Bonjour #TITRE#, #titrelong# ..."},
        {"s@d.fr", true, false, "", "", "Bonjour #TITRE#, #titrelong# ..."},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.destinataire);
        const Destinataire d = civiliteDestinataire(QString::fromUtf8(c.destinataire), c.numContactVide, corps);
        EXPECT_EQ(d.nomPris, c.nomPris);
        EXPECT_EQ(d.nom, QString::fromUtf8(c.nom));
        EXPECT_EQ(d.prenom, QString::fromUtf8(c.prenom));
        EXPECT_EQ(d.corps, QString::fromUtf8(c.corps));
    }
}

TEST(CompositionCorps, ApostrophesSignatureAndReply)
{
    EXPECT_EQ(corrigerApostrophes(QStringLiteral("l\u2019offre, L\u2019avis, d\u2019abord, ll\u2019")),
              QStringLiteral("l'offre, L\u2019avis, d\u2019abord, ll'"));

    // Plain text stays as it is apart from its line breaks; once a tag is present the signature
    // counts as HTML and is wrapped in a div.
    Signature s = fragmentSignature(QStringLiteral("Alice\r\nCabinet"));
    EXPECT_FALSE(s.html);
    EXPECT_EQ(s.fragment, QStringLiteral("Alice</br>Cabinet"));
    s = fragmentSignature(QStringLiteral("<b>Alice</b>\r\nCabinet"));
    EXPECT_TRUE(s.html);
    EXPECT_EQ(s.fragment, QStringLiteral("<div><b>Alice</b></br>Cabinet</div>"));

    // A signature's HTML keeps its formatting and loses everything that could run.
    const struct {
        // Elements such as script, style, svg, iframe and object go with their content, while an
        // unknown tag like blink loses only the tag and keeps its text. Attributes kept are
        // written again in double quotes, with a quote inside the value escaped.
        const char* html;
        // Addresses are judged after decoding, trimming and ignoring case, so "jav&#x61;script:"
        // is recognised as "javascript:". The attribute is then dropped and the element stays;
        // likewise a style holding url() goes whole, and a data: image is kept as PNG but not as
        // SVG.
        const char* sur;
    } cas[] = {
        {"<img src=x onerror=alert(1)>", "<img src=\"x\">"},
        {"<IMG SRC='logo.png' ONLOAD='x()' alt=\"Logo\">", "<img src=\"logo.png\" alt=\"Logo\">"},
        {"a<script>alert(1)</script>b<SCRIPT src=y></SCRIPT >c", "abc"},
        {"<a href=\"javascript:alert(1)\">x</a><a href=' JaVaScRiPt:x'>y</a>", "<a>x</a><a>y</a>"},
        {"<a href=\"jav&#x61;script:x\">x</a><a href=\"https://cabinet.fr/\" title='Site'>s</a>",
         "<a>x</a><a href=\"https://cabinet.fr/\" title=\"Site\">s</a>"},
        {"<svg onload=alert(1)><circle/></svg>fin<iframe src=x></iframe><style>b{}</style>", "fin"},
        {"<p style=\"color:red\" onclick=\"x()\">P</p><div style=\"background:url(javascript:x)\">D</div>",
         "<p style=\"color:red\">P</p><div>D</div>"},
        {"<!-- <script>x()</script> --><font face=\"Arial\" color=red>F</font>", "<font face=\"Arial\" color=\"red\">F</font>"},
        {"<img src=\"data:image/png;base64,AAAA\"><img src=\"data:image/svg+xml,<svg onload=x()>\">",
         "<img src=\"data:image/png;base64,AAAA\"><img>"},
        {"<blink>t</blink><object data=x>o</object><input onfocus=x autofocus>1 < 2 > 0",
         "t1 &lt; 2 &gt; 0"},
        {"<img src=x\" onerror=\"y\">", "<img src=\"x&quot;\">"},
    };
    for (const auto& c : cas)
        EXPECT_EQ(htmlSansScripts(QString::fromUtf8(c.html)), QString::fromUtf8(c.sur)) << c.html;
    // The same cleaning applies inside fragmentSignature, before the div is added.
    s = fragmentSignature(QStringLiteral("<b>Alice</b><img src=x onerror=alert(1)>"));
    EXPECT_EQ(s.fragment, QStringLiteral("<div><b>Alice</b><img src=\"x\"></div>"));

    // The quoted fields are text: a received subject cannot put markup into the page.
    Champs c;
    c.Emetteur = QStringLiteral("Bob <b@x.fr>");
    c.Destinataire = QStringLiteral("alice@cabinet.fr");
    c.Sujet = QStringLiteral("Re:<img src=x onerror=alert(1)> & co");
    // The page must be built before preparerReponse, which overwrites the recipient and the
    // subject it quotes.
    const QString page = pageReponse(c, QStringLiteral("<p>ligne 1\r\nligne 2</p>"));
    EXPECT_FALSE(page.contains(QStringLiteral("<img")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt; &amp; co")));
    EXPECT_TRUE(page.contains(QStringLiteral("<B>De : </B>Bob &lt;b@x.fr&gt;")));
    // The body is inserted as HTML, unlike the fields, and its line breaks become br tags.
    EXPECT_TRUE(page.contains(QStringLiteral("<p>ligne 1<br>ligne 2</p></FONT></HTML>")));
    preparerReponse(c);
    EXPECT_EQ(c.Destinataire, QStringLiteral("Bob <b@x.fr>"));
    // "Re:" is added even when the subject already has one. The field keeps its raw characters,
    // since the escaping concerns the page alone.
    EXPECT_EQ(c.Sujet, QStringLiteral("Re:Re:<img src=x onerror=alert(1)> & co"));
}

// ---- address fields (no base)

TEST(CompositionAdresses, TypingInTheRecipientField)
{
    // champ is what the field holds after the keystroke and jeton the text to look up. A lookup
    // needs at least two characters and no "@"; control characters are removed first, so "dur\b\r"
    // becomes "dur".
    struct Cas {
        const char* saisi;
        const char* champ;
        const char* jeton;  // nullptr: list hidden
    } cas[] = {
        {"du", "du", "du"},
        {"d", "d", nullptr},
        {"dur\b\r", "dur", "dur"},
        {"a@b", "a@b", nullptr},
        {"Jean Dupont<j@d.fr><marc", "marc", "marc"},  // only what follows "><" stays
        {"Jean<a@b.fr><m@x.fr>", "m@x.fr", nullptr},
        {"Nom<xy><zt>", "zt", "zt"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.saisi);
        const SaisieDestinataire s = saisieDestinataire(QString::fromUtf8(c.saisi));
        EXPECT_EQ(s.champ, QString::fromUtf8(c.champ));
        EXPECT_EQ(s.jeton.has_value(), c.jeton != nullptr);
        // A failed EXPECT does not stop the test, so the optional is tested before it is read.
        if (c.jeton && s.jeton) {
            EXPECT_EQ(*s.jeton, QString::fromUtf8(c.jeton));
        }
    }
}

TEST(CompositionAdresses, TypingInTheCopyFields)
{
    struct Cas {
        const char* saisi;
        bool cci;
        const char* jeton;
    } cas[] = {
        {"a@b.fr, du", false, "du"},
        {"a@b.fr; du", false, "du"},
        {"a@b.fr, ", false, nullptr},      // nothing typed after the separator
        {"a@b.fr, d", false, nullptr},
        {"a@b.fr, x@y", false, nullptr},
        {" d ", false, nullptr},           // shorter than 2 once trimmed
        {"du", false, "du"},
        {"du ", false, "du "},             // one recipient: the field as typed
        {";du", true, ";du"},              // a leading ";" of the blind copy is no separator
        {";du", false, ";du"},             // the copy's is one, but only from the 2nd character does ";" count as ","
        {"x@y.fr", true, nullptr},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.saisi) + (c.cci ? " cci" : ""));
        const std::optional<QString> j = jetonCopie(QString::fromUtf8(c.saisi), c.cci);
        EXPECT_EQ(j.has_value(), c.jeton != nullptr);
        if (c.jeton && j) {
            EXPECT_EQ(*j, QString::fromUtf8(c.jeton));
        }
    }
}

TEST(CompositionAdresses, ChoosingAndTickingContacts)
{
    // The unfinished text after the last separator gives way to the chosen contact, and the
    // separator is rewritten as ", ". With no separator the whole field is replaced.
    EXPECT_EQ(choisirPourCopie(QStringLiteral("a@b.fr;mar"), QStringLiteral("Marc Petit<m@p.fr>")),
              QStringLiteral("a@b.fr, Marc Petit<m@p.fr>"));
    EXPECT_EQ(choisirPourCopie(QStringLiteral("mar"), QStringLiteral("Marc Petit<m@p.fr>")),
              QStringLiteral("Marc Petit<m@p.fr>"));
    EXPECT_EQ(adresseDeLigne(QStringLiteral("Marc Petit<m@p.fr>")), QStringLiteral("m@p.fr"));
    EXPECT_EQ(adresseDeLigne(QStringLiteral("Marc Petit<>")), QString());

    // One contact, no "Tous": ticking fills the empty field, clearing empties it.
    const QStringList un{QStringLiteral("Petit Marc<m@p.fr>")};
    // The arguments are the field, the lines, the ticks as they stand after the click, the index
    // of the line clicked and whether "Tous" was ticked before.
    Coche r = changerCoche(QString(), un, {true}, 0, false);
    EXPECT_EQ(r.champ, un.first());
    r = changerCoche(r.champ, un, {false}, 0, false);
    EXPECT_EQ(r.champ, QString());
    r = changerCoche(QStringLiteral("x@y.fr"), un, {true}, 0, false);
    EXPECT_EQ(r.champ, QStringLiteral("x@y.fr, Petit Marc<m@p.fr>"));

    // "Tous" and three contacts.
    const QStringList l{QStringLiteral("Tous"), QStringLiteral("A a<a@x.fr>"), QStringLiteral("B b<b@x.fr>"),
                        QStringLiteral("C c<c@x.fr>")};
    r = changerCoche(QString(), l, {true, false, false, false}, 0, false);
    EXPECT_EQ(r.champ, QStringLiteral("A a<a@x.fr>, B b<b@x.fr>, C c<c@x.fr>"));
    EXPECT_EQ(r.coches, (QList<bool>{true, true, true, true}));
    EXPECT_TRUE(r.tous);
    r = changerCoche(r.champ, l, {true, true, false, true}, 2, r.tous);
    EXPECT_EQ(r.champ, QStringLiteral("A a<a@x.fr>, C c<c@x.fr>"));
    EXPECT_FALSE(r.tous);
    EXPECT_FALSE(r.coches.first());
    // Ticking the last one again ticks "Tous"; a hand-typed address stays first, none twice.
    r = changerCoche(QStringLiteral("moi@x.fr, A a<a@x.fr>, C c<c@x.fr>"), l, {false, true, true, true}, 2, false);
    EXPECT_EQ(r.champ, QStringLiteral("moi@x.fr, A a<a@x.fr>, C c<c@x.fr>, B b<b@x.fr>"));
    EXPECT_TRUE(r.tous);
    EXPECT_TRUE(r.coches.first());
    // "Tous" cleared: every contact leaves, the typed address stays.
    r = changerCoche(r.champ, l, {false, true, true, true}, 0, true);
    EXPECT_EQ(r.champ, QStringLiteral("moi@x.fr"));
    EXPECT_EQ(r.coches, (QList<bool>{false, false, false, false}));
}

// ---- against the base

namespace {

class CompositionBase : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The composition functions take no base as argument and read this shared one, so it must
        // be set before any of them is called.
        BaseCommune() = db;
        // Company 5 is left without contacts on purpose for the empty list; 7 and 12 get two each.
        ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (Num, RaisonSociale) values (7, 'Vernet'), "
                                              "(12, 'Atelier'), (5, 'Lumen')")));
        // The quote in O'Neil and the "_" and "%" of the last address have a meaning in SQL, which
        // the lookups by typed text rely on.
        const struct {
            int soc;
            const char* prenom;
            const char* nom;
            const char* email;
        } contacts[] = {{7, "Marc", "Petit", "marc.petit@vernet.fr"},
                        {7, "Sophie", "Durand", "sophie.durand@vernet.fr"},
                        {12, "Jean", "O'Neil", "jean.o'neil@atelier.fr"},
                        {12, "Léa", "Roux", "lea_100%@atelier.fr"}};
        // The values are bound to the placeholders, so the quote in O'Neil needs no escaping.
        for (const auto& c : contacts)
            ASSERT_TRUE(db.execute(QStringLiteral("Insert into Contacts (NumSoc, Prenom, Nom, Email) values (?, ?, ?, ?)"),
                                   {c.soc, QString::fromUtf8(c.prenom), QString::fromUtf8(c.nom),
                                    QString::fromUtf8(c.email)}));
    }
    void TearDown() override
    {
        // The shared base is emptied before the engine fixture ends, so that no later test finds
        // this one's.
        BaseCommune() = Database();
        MailEngineTest::TearDown();
    }
};

class CompositionEnvoi : public CompositionBase {
protected:
    void SetUp() override
    {
        CompositionBase::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Mode 2 makes EnvoyerEmail go through the smtp function replaced below.
        state().setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
        ExpediteursEmail e;
        // Keeps the seven texts of the call in order, so tests read the HTML body at index 3, the
        // attachments at 4 and the copy at 5. The result is read from the fixture at each call,
        // which lets a test turn the next send into a failure.
        e.smtp = [this](const QString& de, const QString& a, const QString& s, const QString& html, const QString& pj,
                        const QString& cc, const QString& cci, bool, qint16, qint16, bool, bool) {
            envois << QStringList{de, a, s, html, pj, cc, cci};
            return resultat;
        };
        avant = setExpediteursEmail(e);
        declencheurAvant = setProcessTrigger([this](int n, const QString&) {
            // The context is read while the trigger runs, as it is global and may change
            // afterwards. The last two values are filled in one call, so a "%" in the first is not
            // taken for a placeholder.
            declenchements << QStringLiteral("%1:%2:%3")
                                  .arg(n)
                                  .arg(contexteDeclencheur().ValeurDeclencheur,
                                       contexteDeclencheur().NumSocDeclencheur.toString());
        });
        pj = freshFolder(QStringLiteral("PjMail"));
        ecrire(QStringLiteral("CV Marc.pdf"), "%PDF-1.4 cv");
        ecrire(QStringLiteral("Lettre.txt"), "lettre");
        c.Emetteur = QStringLiteral("Alice Martin<alice@cabinet.fr>");
        c.Destinataire = QStringLiteral("Marc Petit<marc.petit@vernet.fr>");
        // Separated by ";" so that the change to "," can be seen in the message and in the field.
        c.Copie = QStringLiteral("a@x.fr;b@x.fr");
        c.Sujet = QStringLiteral("Proposition");
        // An empty optional stands for a body that could not be read, as opposed to an empty body.
        // The two apostrophes show whether the correction was applied on the way.
        env.lireCorps = [] { return std::optional<QString>(QStringLiteral("<p>Voici l\u2019offre. L\u2019avis</p>")); };
        env.ligneModele = QStringLiteral("        Prospect - Proposition");
    }
    void TearDown() override
    {
        // Both recorders capture this fixture, so the previous functions must be back before it is
        // destroyed.
        setExpediteursEmail(avant);
        setProcessTrigger(declencheurAvant);
        contexteDeclencheur() = ContexteDeclencheur();
        CompositionBase::TearDown();
    }
    // Writes into the attachment folder; a file placed there goes with the next message.
    void ecrire(const QString& nom, const QByteArray& octets)
    {
        QFile f(QDir(pj).filePath(nom));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
    }
    QList<QStringList> envois;
    QStringList declenchements;
    bool resultat = true;
    ExpediteursEmail avant;
    ProcessTrigger declencheurAvant;
    QString pj;
    Champs c;
    Environnement env;
};

}

TEST_P(CompositionBase, CompletionAndCompanyListsFromTheBase)
{
    // Typed text is matched as text: a quote or a "%" finds exactly what holds it.
    struct Cas {
        // The "%" case is the telling one: taken as a wildcard it would find all four contacts
        // instead of one.
        const char* jeton;
        int trouves;
    } cas[] = {{"vernet", 2}, {"o'n", 1}, {"100%", 1}, {"_1", 1}, {"%", 1}, {"zz", 0}};
    for (const Cas& k : cas)
        EXPECT_EQ(contactsParAdresse(QString::fromUtf8(k.jeton)).size(), k.trouves) << k.jeton;

    const QList<ContactTrouve> v = contactsParAdresse(QStringLiteral("vernet"));
    QStringList l = listeCompletion(v, ChampAdresse::Destinataire, QStringLiteral("marc.petit@vernet.fr"), {}, {});
    EXPECT_EQ(l.size(), 3);  // the recipient field offers contacts already present
    // The first line is left blank; the contacts come after it.
    EXPECT_EQ(l.first(), QString());
    EXPECT_TRUE(l.contains(QStringLiteral("Marc Petit<marc.petit@vernet.fr>")));
    // For a copy, a contact whose address is already in the recipient field is left out, so Marc
    // goes and Sophie stays. The unfinished "so" in the copy field excludes nobody.
    l = listeCompletion(v, ChampAdresse::Copie, QStringLiteral("marc.petit@vernet.fr"), QStringLiteral("x, so"), {});
    EXPECT_EQ(l, (QStringList{QString(), QStringLiteral("Sophie Durand<sophie.durand@vernet.fr>")}));
    // Without a match the list is really empty, not even holding the blank line.
    EXPECT_TRUE(listeCompletion({}, ChampAdresse::Copie, {}, {}, {}).isEmpty());

    EXPECT_EQ(societeDeAdresse(QStringLiteral("jean.o'neil@atelier.fr")).value_or(-1), 12);
    EXPECT_FALSE(societeDeAdresse(QStringLiteral("personne@nulle.part")).has_value());

    // The company list of the copy: both contacts already there, so "Tous" and all ticked.
    const QList<ContactTrouve> soc7 = contactsDeSociete(7);
    ASSERT_EQ(soc7.size(), 2);
    // Contacts are recognised by address, whether it stands alone or after a name.
    const QString copie = QStringLiteral("marc.petit@vernet.fr, Durand Sophie<sophie.durand@vernet.fr>");
    ListeSociete ls = listeSociete(soc7, ChampAdresse::Copie, QString(), copie, QString(), false);
    EXPECT_EQ(ls.lignes.first(), QStringLiteral("Tous"));
    EXPECT_EQ(ls.coches, (QList<bool>{true, true, true}));
    EXPECT_TRUE(ls.tous);
    // The same list for the blind copy leaves out those in the copy; closing it counts the
    // copy fields as empty; the recipient's list has no "Tous" and no ticks.
    ls = listeSociete(soc7, ChampAdresse::CopieI, QString(), copie, QString(), false);
    EXPECT_TRUE(ls.lignes.isEmpty());
    ls = listeSociete(soc7, ChampAdresse::CopieI, QString(), copie, QString(), true);
    EXPECT_EQ(ls.lignes.size(), 2);
    ls = listeSociete(soc7, ChampAdresse::Destinataire, QStringLiteral("marc.petit@vernet.fr"), QString(), QString(),
                      false);
    EXPECT_EQ(ls.lignes, QStringList{QStringLiteral("Durand Sophie<sophie.durand@vernet.fr>")});
    // A company without contacts gives no "Tous" line either.
    ls = listeSociete(contactsDeSociete(5), ChampAdresse::Copie, {}, {}, {}, false);
    EXPECT_TRUE(ls.lignes.isEmpty());
}

TEST_P(CompositionBase, TemplatesOfTheBase)
{
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Modeles (NomModele, TypeModele, Sujet, Contenu) values "
                                          "('Relance', '0', 'Relance #societe#', '<p>x</p>'), "
                                          "('Courrier', '1', 's', 'c'), ('Accueil', '0', 'a', 'b')")));
    // Type '0' marks the e-mail templates, so "Courrier" is missing; the names come back sorted,
    // not in the order of insertion.
    EXPECT_EQ(nomsModelesEmail(), (QStringList{QStringLiteral("Accueil"), QStringLiteral("Relance")}));
    // Line breaks inside the name are removed before the search, so this finds "Relance".
    const std::optional<Modele> m = lireModele(QStringLiteral("Rel\r\nance"));
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->Sujet, QStringLiteral("Relance #societe#"));
    EXPECT_TRUE(lireModele(QStringLiteral("Courrier")).has_value());  // any type is read by name
    // The whole string is compared as a name, so the condition after the quote selects nothing.
    EXPECT_FALSE(lireModele(QStringLiteral("x' or '1'='1")).has_value());
}

TEST_P(CompositionEnvoi, SendWritesTheEventCopiesTheFilesAndFiresTheTrigger)
{
    // "-1" counts as no company, so the card's number 7 is used and written back into the field,
    // as checked below.
    c.NumSoc = QStringLiteral("-1");
    env.numCarte = QStringLiteral("7");
    const ResultatEnvoi r = EnvoyerMessage(c, pj, env);
    ASSERT_EQ(r.issue, Issue::Envoye);
    ASSERT_EQ(envois.size(), 1);
    const QStringList& e = envois.first();
    EXPECT_EQ(e.at(3), QStringLiteral("<p>Voici l'offre. L\u2019avis</p>"));
    // The files of the folder are joined with ";" as full paths.
    EXPECT_EQ(e.at(4), QDir(pj).filePath(QStringLiteral("CV Marc.pdf")) + u';' + QDir(pj).filePath(QStringLiteral("Lettre.txt")));
    EXPECT_EQ(e.at(5), QStringLiteral("a@x.fr,b@x.fr"));
    EXPECT_EQ(c.Copie, QStringLiteral("a@x.fr,b@x.fr"));  // the field shows the change
    EXPECT_EQ(c.NumSoc, QStringLiteral("7"));

    const QString detail = texte(QStringLiteral("Select Detail from Evenements where NumSoc = 7"));
    EXPECT_EQ(detail, r.detail);
    // One line per item: recipient, subject, copy, then the attachments, of which only the first
    // carries the "PJ : " label, and the rule that separates them from the body.
    EXPECT_EQ(detail.split(QStringLiteral("\r\n")).mid(0, 6),
              (QStringList{QStringLiteral("Envoi E-mail à Marc Petit<marc.petit@vernet.fr>"), QStringLiteral("Proposition"),
                           QStringLiteral("Copie : a@x.fr,b@x.fr"), QStringLiteral("PJ : CV Marc.pdf"),
                           QStringLiteral("Lettre.txt"), Trait}));
    // Everything after the first rule is the body as text: the paragraph tag is gone and the
    // corrected apostrophe is kept.
    EXPECT_TRUE(detail.section(Trait + QStringLiteral("\r\n"), 1).startsWith(QStringLiteral("Voici l'offre. L\u2019avis")));
    EXPECT_EQ(texte(QStringLiteral("Select Utilisateur from Evenements where NumSoc = 7")), QStringLiteral("Alice Martin"));
    EXPECT_EQ(readAll(chemin + QStringLiteral("/PJ/S7/CV Marc.pdf")), QByteArray("%PDF-1.4 cv"));
    EXPECT_EQ(r.copies.size(), 2);
    // The trigger gets the template name without the indent of its list line, and the company that
    // was finally used.
    EXPECT_EQ(declenchements, QStringList{QStringLiteral("1:Prospect - Proposition:7")});
}

TEST_P(CompositionEnvoi, FilesGoWithTheEventsCompanyAndFailuresSendNothing)
{
    // The message's company is 5 while the card shows 7: the event and the files go to 5.
    c.NumSoc = QStringLiteral("5");
    env.numCarte = QStringLiteral("7");
    c.Copie.clear();
    // With the folder emptied and no copy, both optional lines must vanish, which leaves the rule
    // directly after the subject.
    QFile::remove(QDir(pj).filePath(QStringLiteral("Lettre.txt")));
    QFile::remove(QDir(pj).filePath(QStringLiteral("CV Marc.pdf")));
    ResultatEnvoi r = EnvoyerMessage(c, pj, env);
    ASSERT_EQ(r.issue, Issue::Envoye);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements where NumSoc = 5")), 1);
    EXPECT_FALSE(r.detail.contains(QStringLiteral("PJ : ")));
    EXPECT_FALSE(r.detail.contains(QStringLiteral("Copie : ")));
    EXPECT_TRUE(r.detail.contains(QStringLiteral("Proposition\r\n") + Trait));

    // Second send for company 5, this time with a file: it adds the second event counted further
    // down.
    ecrire(QStringLiteral("Devis.pdf"), "devis");
    r = EnvoyerMessage(c, pj, env);
    EXPECT_TRUE(QFile::exists(chemin + QStringLiteral("/PJ/S5/Devis.pdf")));
    // The absent folder shows that nothing was copied for the company of the card.
    EXPECT_FALSE(QDir(chemin + QStringLiteral("/PJ/S7")).exists());

    // No company anywhere: sent, no event, no copy.
    c.NumSoc = QString();
    env.numCarte = QString();
    r = EnvoyerMessage(c, pj, env);
    EXPECT_EQ(r.issue, Issue::Envoye);
    EXPECT_FALSE(r.evenementEcrit);
    EXPECT_TRUE(r.copies.isEmpty());
    // Still the two events of the earlier sends.
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements")), 2);

    // A body that cannot be read is not sent as an empty message.
    envois.clear();
    env.lireCorps = [] { return std::optional<QString>(); };
    r = EnvoyerMessage(c, pj, env);
    EXPECT_EQ(r.issue, Issue::ErreurCorps);
    EXPECT_TRUE(envois.isEmpty());

    // The mail engine's failure: nothing written, the trigger not fired.
    env.lireCorps = [] { return std::optional<QString>(QString()); };
    // The body is now empty but readable, so the sender is reached, as the single call recorded
    // below shows; the failure comes from its result.
    resultat = false;
    declenchements.clear();
    // A company is given again: without one no event would be written anyway, and the count would
    // prove nothing.
    c.NumSoc = QStringLiteral("5");
    r = EnvoyerMessage(c, pj, env);
    EXPECT_EQ(r.issue, Issue::Echec);
    EXPECT_EQ(envois.size(), 1);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements")), 2);
    EXPECT_TRUE(declenchements.isEmpty());
}

ORV_BOTH_ENGINES(CompositionBase);
// A derived fixture is a suite of its own for GoogleTest and needs its own instantiation; the line
// above does not run its tests.
ORV_BOTH_ENGINES(CompositionEnvoi);
