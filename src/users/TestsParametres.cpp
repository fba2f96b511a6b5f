/*
 * Carries out the actions of the settings window: trying the mail accounts, adding a logo to the
 * signature, listing mail templates, choosing a colour, probing the modem and opening a "tel:"
 * address. The functions work on the EditionParametres they are given, reading control texts from
 * it and reporting through its Text1 control or a message box. Both mail tests first copy what is
 * typed into the shared ProgramState and then read the server settings back from there, so that
 * order must be kept. Sending, image upload and picture refresh go through hooks that are checked
 * before use, because they may be unset.
 */
#include "users/TestsParametres.h"

#include <QDir>
#include <QThread>

#include "database/SharedDatabase.h"
#include "platform/Launcher.h"
#include "platform/Pop3Session.h"
#include "shared/Dialing.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/Modem.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/TunnelLocal.h"
#include "shared/ProgramState.h"
#include "shared/Yield.h"
#include "users/EditionParametres.h"
#include "users/ParametresHooks.h"
#include "users/Settings.h"

namespace orv {

namespace {

const QString kTestsCrLf = QStringLiteral("\r\n");
QString ut(const char* s) { return QString::fromUtf8(s); }

// Appends by rewriting the whole text. A plain setTexte on Text1 therefore wipes the progress
// lines gathered so far, which is how the tests replace a stage's log by its result.
void ajouterText1(EditionParametres& e, const QString& texte) { e.setTexte(ut("Text1"), e.texte(ut("Text1")) + texte); }

// The frame keys that a text control of the window may copy into the main window.
bool cleTexte(const QString& nom)
{
    // Both rows are searched, ignoring case. A key declared as a check box does not match, so its
    // control's text is never applied as a value.
    for (const QList<FrameKey>* l : {&publicKeys(), &persoKeys()})
        for (const FrameKey& k : *l)
            if (!k.checkBox && k.key.compare(nom, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

}

// Switches between the two default ports when SSL changes, but keeps a port the user chose. With
// "110" and "995" as defaults and ssl on, "" or "110" gives "995", while "2110" stays "2110".
QString portApresSSL(const QString& port, bool ssl, const QString& portClair, const QString& portSecurise)
{
    QString p = port;
    if (ssl && (p.isEmpty() || p == portClair))
        p = portSecurise;
    // The reverse case. At most one of the two tests can pass, since they need opposite values of
    // ssl, so a port just replaced is not switched back.
    if (!ssl && (p.isEmpty() || p == portSecurise))
        p = portClair;
    return p;
}

// Tries the POP account in stages: apply the typed texts, build the session settings, redirect
// them if the host is the tunnel, connect, then count the messages. Each failing stage before the
// count writes its reason in Text1 and returns.
void testLecture(EditionParametres& e)
{
    ProgramState& st = state();
    for (const QString& nom : e.noms()) {
        const Controle& c = e.controle(nom);
        if (c.genre == GenreControle::Texte && cleTexte(nom))
            AppliquerParametre(nom, c.texte.trimmed());
    }
    // The hourglass until the test ends, its messages included: each step waits on the server.
    const Sablier sablier(e.sablier);
    e.setVisible(ut("Text1"), true);
    e.setTexte(ut("Text1"), QString());
    if (st.setting(keys::POP3).isEmpty()) {
        AfficherMessage(ut("Vous devez renseigner les paramètres de messagerie"), 0);
        return;
    }
    e.setTexte(ut("Text1"), QString(34, QLatin1Char(' ')) + ut("[x] "));
    platform::Pop3Settings s;
    // The user code and password are stored exactly as typed, after the loop above that trims
    // texts, because a leading or trailing space can belong to a password.
    st.setSetting(keys::CodeUtilisateur, e.texte(ut("CodeUtilisateur")));
    st.setSetting(keys::MotDePasse, e.texte(ut("MotDePasse")));
    ajouterText1(e, ut("Connexion : ") + kTestsCrLf);
    ajouterText1(e, ut("Serveur : ") + st.setting(keys::POP3) + kTestsCrLf);
    s.host = st.setting(keys::POP3);
    ajouterText1(e, ut("Port : ") + st.setting(keys::PorPOP) + kTestsCrLf);
    s.port = int(ValeurNumerique(st.setting(keys::PorPOP)));
    s.user = e.texte(ut("CodeUtilisateur"));
    s.password = e.texte(ut("MotDePasse"));
    s.net.caFile = st.setting(keys::CertificatsAC);
    s.net.connectTimeoutSeconds = 15;
    bool ssl = st.settingOn(keys::Pop3SSL);
    // The tunnel's address is tested as the pick-up uses it: the server behind the tunnel, over
    // TLS, or nothing tried when the tunnel has no configuration for the port.
    if (estHoteTunnel(s.host)) {
        const CibleTunnel c = cibleTunnel(st.setting(keys::PorPOP));
        if (!c.trouvee) {
            e.setTexte(ut("Text1"), ut("Connexion au serveur en échec") + kTestsCrLf
                                        + texteTunnelAbsent(ut("POP3"), st.setting(keys::PorPOP)) + kTestsCrLf);
            return;
        }
        ajouterText1(e, ut("Tunnel vers : ") + c.hote + u':' + c.port + kTestsCrLf);
        // Host, port and TLS are replaced together; the user and password stay those of the page.
        s.host = c.hote;
        s.port = c.port.toInt();
        ssl = true;
    }
    // Must follow the tunnel branch, which can still turn ssl on.
    platform::applySslFlag(s, ssl);
    ajouterText1(e, ut("Vérification de la d'une connexion au serveur") + kTestsCrLf);

    platform::Pop3Session session(s);
    std::unique_ptr<platform::AsyncJob> job = session.openJob();
    job->run();
    // Pending events are processed during the wait so the window keeps responding. Handlers can
    // therefore run before this call returns.
    const bool ouvert = job->wait([] { processPendingEvents(); });
    const QString erreur = job->resultErrorText();
    const bool certificatRefuse = platform::isCertificateRefusal(erreur);
    // Stops here unless the server was reached. A login refusal goes on, since it proves that the
    // connection worked, and is reported at the authentication stage below; a certificate refusal
    // always stops here.
    if (!ouvert && (certificatRefuse || !platform::isLoginRefusal(erreur))) {
        // A refused certificate is said as such: the address and the port did answer.
        e.setTexte(ut("Text1"), ut("Connexion au serveur en échec") + kTestsCrLf
                                    + ut("Veuillez vérifier l'adresse et le port de votre serveur POP") + kTestsCrLf
                                    + (certificatRefuse ? erreur + kTestsCrLf : QString()));
        return;
    }
    // Reached with the session open or with the login refused, so only the connection is announced
    // as successful at this point.
    e.setTexte(ut("Text1"), ut("Connexion au serveur réussie") + kTestsCrLf);
    ajouterText1(e, ut("USER : ") + s.user + kTestsCrLf);
    // A fixed mask, which does not reveal even the password's length.
    ajouterText1(e, ut("PASSWORD : *********") + kTestsCrLf);
    ajouterText1(e, ut("Vérification de l'authentification") + kTestsCrLf);
    if (!ouvert) {
        e.setTexte(ut("Text1"), ut("Echec d'authentification") + kTestsCrLf
                                    + ut("Veuillez vérifier votre nom d'utilisateur et votre mot de passe de "
                                         "connexion à votre serveur POP")
                                    + kTestsCrLf);
        return;
    }
    e.setTexte(ut("Text1"), ut("Authentification réussie") + kTestsCrLf);
    const int nombre = session.messageCount([] { processPendingEvents(); });
    if (nombre < 0) {
        AfficherMessage(session.lastError(), 0);
        AfficherMessage(ut("fail 1"), 0);
    }
    ajouterText1(e, ut("Nombre emails dans la boite : ") + QString::number(qMax(nombre, 0)) + kTestsCrLf);
    ajouterText1(e, ut("Les paramètres POP sont bien configurés"));
    session.close();
}

// Sends a message from the user's own address to itself with the account typed on the page.
// Without a sending hook it leaves Text1 shown and empty, and changes no setting.
void testEnvoi(EditionParametres& e)
{
    e.setVisible(ut("Text1"), true);
    e.setTexte(ut("Text1"), QString());
    const auto& tester = parametresHooks().testerEnvoi;
    if (!tester)
        return;
    // The test is of the account as typed on this page, saved or not: it stays in the main
    // window for the rest of the run, as the read test leaves its own.
    ProgramState& st = state();
    // All are trimmed except the password, whose spaces may count.
    for (const char* nom : {"SMTP", "PorSMTP", "CodeUtilisateurOut", "MotDePasseOut", "CDOAuth"})
        st.setSetting(ut(nom), qstrcmp(nom, "MotDePasseOut") == 0 ? e.texte(ut(nom)) : e.texte(ut(nom)).trimmed());
    // Only state 1 counts as ticked; any other state stores "0".
    st.setSetting(keys::UseSSL, e.etat(ut("UseSSL")) == 1 ? ut("1") : ut("0"));
    const QString moi = e.texte(ut("MonEmail")).trimmed();
    if (!moi.contains(QLatin1Char('@'))) {
        e.setTexte(ut("Text1"), ut("Echec de l'envoi : le message de test part vers votre adresse e-mail personnelle ")
                                    + ut("(page « Identité personnelle »), qui n'est pas renseignée."));
        return;
    }
    // Reads back the value trimmed just above, so a server field holding only spaces is caught as
    // empty.
    if (st.setting(keys::SMTP).isEmpty()) {
        e.setTexte(ut("Text1"), ut("Echec de l'envoi : aucun serveur SMTP n'est renseigné."));
        return;
    }
    const Sablier sablier(e.sablier);
    e.setTexte(ut("Text1"), ut("Envoi d'un message de test à ") + moi + ut(" par ") + st.setting(keys::SMTP) + u':'
                                + readSettingText(keys::PorSMTP) + kTestsCrLf);
    const Outcome r = tester(moi, moi, ut("Email de test Orv5"), ut("Contenu email test Orv5"),
                             ut("<html>Contenu email test Orv5</html>"));
    // Only a message the server took is reported sent; a failure always carries its reason.
    if (r.ok)
        ajouterText1(e, ut("Message envoyé"));
    else
        ajouterText1(e, ut("Echec de l'envoi : ")
                            + (r.message.isEmpty() ? ut("le serveur n'a pas accepté le message") : r.message));
}

QString baliseLogo(const QString& adresse)
{
    // Quoted, so that a path with a space or ">" keeps the tag whole.
    QString a = adresse;
    // "&" is replaced first; otherwise the "&" of each new "&quot;" would be escaped again. For
    // example a"b&c becomes a&quot;b&amp;c.
    a.replace(QLatin1Char('&'), QLatin1String("&amp;")).replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return ut("<img src=\"") + a + ut("\">");
}

void insererLogo(EditionParametres& e)
{
    const auto& envoyer = parametresHooks().envoyerImageFtp;
    if (!envoyer || !e.choisirImage)
        return;
    const QString fichier = e.choisirImage();
    if (fichier.isEmpty())
        return;
    Sablier sablier(e.sablier, ut("InsererLogo"));
    const QString adresse = envoyer(fichier);
    e.setTexte(ut("MaSignature"), e.texte(ut("MaSignature")) + kTestsCrLf + baliseLogo(adresse));
    // The hourglass ends before the message box, which waits for the user.
    sablier.fin();
    AfficherMessage(ut("La balise HTML de l'image de votre logo a été rajoutée dans votre signature"), 0);
}

// One list control serves several rows, and ligneGroupeOuverte remembers which row it was last
// opened under. The same row toggles the list; another row takes it over and leaves it visible.
void ouvrirListeModeles(EditionParametres& e, int ligne)
{
    const QString liste = ut("ListeModelesMails");
    if (ligne == e.ligneGroupeOuverte) {
        e.setVisible(liste, !e.visible(liste));
        return;
    }
    e.ligneGroupeOuverte = ligne;
    e.setVisible(liste, true);
    // Already shown under another row: the view moves it under this one.
    if (e.changement)
        e.changement(liste);
    // The list is filled from the database once and reused. While it is still empty, opening it
    // under another row queries again.
    if (!e.controle(liste).elements.isEmpty())
        return;
    Database db = OuvrirBase();
    if (!db)
        return;
    Recordset rs = db.openRecordset(ut("Select NomModele from Modeles where TypeModele = ?"), {ut("0")});
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        e.ajouterElement(liste, rs.text(ut("NomModele")));
    rs.Close();
}

// Offers the last colour as the starting choice. A new one goes to the field, the remembered
// colour and the setting before the picture hook is called.
void choisirCouleurCV(EditionParametres& e)
{
    if (!e.choisirCouleur)
        return;
    const int couleur = e.choisirCouleur(e.derniereCouleurCV);
    if (couleur < 0)
        return;  // cancelled
    // The same colour again, or 0, only rewrites the field with the remembered colour; the setting
    // and the picture are left alone.
    if (couleur == e.derniereCouleurCV || couleur == 0) {
        e.setTexte(ut("CouleurCV"), QString::number(e.derniereCouleurCV));
        return;
    }
    e.setTexte(ut("CouleurCV"), QString::number(couleur));
    e.derniereCouleurCV = couleur;
    state().setSetting(keys::CouleurCV, QString::number(couleur));
    if (parametresHooks().afficherImageCV)
        parametresHooks().afficherImageCV();
}

// Resets the modem with ATZ, then tries the caller ID commands in turn until one is accepted. The
// port is opened only if it was closed, and is left open afterwards.
void testModem(EditionParametres& e)
{
    Sablier sablier(e.sablier);
    ModemPort& port = modem();
    if (!port.isOpen())
        port.open(modemDevice(e.texte(ut("PortCOM"))));
    if (!CommandeModem(ut("ATZ"))) {
        AfficherMessage(ut("Le modem 56Kb ne répond pas"), 0);
        return;
    }
    const int n = int(std::size(CallerIdCommands));
    for (int i = 0; i < n; ++i) {
        if (CommandeModem(QString::fromLatin1(CallerIdCommands[i]))) {
            sablier.fin();
            AfficherMessage(ut("Connexion correcte au modem"), 0);
            return;
        }
        // Pauses between two tries but not after the last: three commands would give two pauses.
        if (i + 1 < n)
            e.attendre(300);
    }
    // Two messages follow, because the modem did answer ATZ: caller ID is unsupported, yet the
    // connection itself works.
    AfficherMessage(ut("Votre modem semble ne pas être compatible avec la présentation du numéro"), 0);
    sablier.fin();
    AfficherMessage(ut("Connexion correcte au modem"), 0);
}

void testNumeroteur(EditionParametres& e)
{
    // Releases the modem port, which testModem may have left open, before the dialler is started.
    if (modem().isOpen())
        modem().close();
    e.attendre(100);
    const auto& ouvrir = telephonyHooks().openAddress;
    // The hook, when set, replaces the platform call; a false result from whichever one ran brings
    // up the message.
    if (!(ouvrir ? ouvrir(ut("tel:")) : platform::openUrl(ut("tel:"))))
        AfficherMessage(ut("Lumacontact n'arrive pas à lancer le numéroteur"), 0);
}

}
