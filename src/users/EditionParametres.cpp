/*
 * Keeps the state of the settings window as a table of named controls, filled from the program's
 * settings and written back on save. Each text, tick or list choice goes through a setter that
 * stores the value, tells the display through `changement`, then runs `reagir`, which may set
 * other controls in turn. Clicks enter through `cliquer`, which handles them here or passes them
 * to the helpers of the other settings modules. `ChargerDepuisPrincipale` ends by taking a
 * snapshot of the controls, and `enregistrer` compares with it to write only what the user
 * changed. `remplissage_` is on while the program itself fills the controls, so that certain
 * reactions do not treat a loaded value as a user's choice.
 */
#include "users/EditionParametres.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <cstdlib>

#include "database/SharedDatabase.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/FormAOFields.h"
#include "shared/FormParametresFields.h"
#include "shared/Helpers.h"
#include "shared/InputBox.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/settings/KeysChamps.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysPoste.h"
#include "shared/settings/KeysReception.h"
#include "shared/settings/KeysSociete.h"
#include "shared/settings/KeysTelephonie.h"
#include "shared/TextForms.h"
#include "shared/Yield.h"
#include "users/AgendasParametres.h"
#include "users/Bascule.h"
#include "users/GestionUtilisateurs.h"
#include "users/LiensInternet.h"
#include "users/ListesFree.h"
#include "users/MaintenanceParametres.h"
#include "users/ParametresHooks.h"
#include "users/Rights.h"
#include "users/Settings.h"
#include "users/SettingsTable.h"
#include "users/TestsParametres.h"

namespace orv {

namespace {

const QString kEditionCrLf = QStringLiteral("\r\n");

// Control names and captions contain accented letters, so literals are decoded as UTF-8 whatever
// the system's code page.
QString u(const char* s) { return QString::fromUtf8(s); }

// The array name of "Groupe(3)" and its index; -1 for a control outside an array.
QString nomTableau(const QString& nom, int* index = nullptr)
{
    // For "Groupe(3)" the parenthesis is at 6 and the size is 9, so one character is read from
    // position 7: index 3, array name "Groupe". A name without both parentheses is returned whole.
    const qsizetype p = nom.indexOf(QLatin1Char('('));
    if (p < 0 || !nom.endsWith(QLatin1Char(')'))) {
        if (index)
            *index = -1;
        return nom;
    }
    if (index)
        *index = nom.mid(p + 1, nom.size() - p - 2).toInt();
    return nom.left(p);
}

// The inverse of `nomTableau`: "Groupe" and 3 give "Groupe(3)", the name under which
// `declarerTableau` registers the control.
QString element(const QString& tableau, int i) { return tableau + QLatin1Char('(') + QString::number(i) + QLatin1Char(')'); }

// Frame keys by folded name: whether the main window holds it as a check box.
const QHash<QString, bool>& clesCadres()
{
    // Built at the first call and kept for the whole run. A key present in both lists takes its
    // check-box flag from the personal list, inserted second.
    static const QHash<QString, bool> cles = [] {
        QHash<QString, bool> h;
        for (const QList<FrameKey>* l : {&publicKeys(), &persoKeys()})
            for (const FrameKey& k : *l)
                h.insert(k.key.toCaseFolded(), k.checkBox);
        return h;
    }();
    return cles;
}

// Gives back the key in the spelling of its declaration, which the settings calls receive,
// whatever the case of the control's name. The public list is searched first; a name that is no
// key gives an empty text.
QString cleCadre(const QString& nom)
{
    for (const QList<FrameKey>* l : {&publicKeys(), &persoKeys()})
        for (const FrameKey& k : *l)
            if (k.key.compare(nom, Qt::CaseInsensitive) == 0)
                return k.key;
    return {};
}

// The user name and the service live in their own fields of the program state, so reading them as
// ordinary settings would bypass the current value.
QString valeurPrincipale(const QString& cle)
{
    const ProgramState& st = state();
    if (cle == keys::Utilisateur)
        return st.Utilisateur;
    if (cle == keys::MonService)
        return st.MonService;
    return st.setting(cle);
}

// The numeric value of a text as the window reads it: its leading number, 0 otherwise.
int valeurEntiere(const QString& texte)
{
    return int(ValeurNumerique(texte));
}

// Unlike `valeurEntiere`, the whole text must be a number: " 12 " gives 12, while "12a" fails and
// leaves `*out` untouched.
bool entierStrict(const QString& texte, int* out)
{
    bool ok = false;
    const int v = texte.trimmed().toInt(&ok);
    if (ok && out)
        *out = v;
    return ok;
}

// Indexed by page number, so the order must follow the page numbers. A null entry means that
// showing the page leaves the title as it was, unless `afficherPage` sets one itself, as it does
// for page 15.
const char* const kLegendes[EditionParametres::kPages] = {
    "Identité société", "Identité personnelle", nullptr, "Champs personnalisables", nullptr,
    "Téléphonie", "Fax et SMS", "Actions programmées", "Connexion base de données",
    "Serveur de messagerie", "Analyse Emails entrants", "A propos", nullptr,
    "Mise à jour autres agendas", "Processus de recrutement", nullptr, "Système et maintenance",
    "Liens Internet", "Gestion des utilisateurs", nullptr, nullptr};

}

// ---- Declarations ---------------------------------------------------------------------

EditionParametres::EditionParametres()
{
    titre_ = u("Identité société");
    for (const SettingControl& d : settingControls()) {
        // A negative page marks a row that gets no control here; looking up its name then finds
        // nothing.
        if (d.page < 0)
            continue;
        // The caption pointer must not be null, as its first character is read to tell an empty
        // caption.
        const QString texte = *d.texte ? u(d.texte) : QString();
        // A first index of 0 or more declares an array running from `de` to `a`, both included; a
        // negative one declares a single control.
        if (d.de >= 0)
            declarerTableau(d.nom.text(), d.de, d.a, d.genre, d.page, texte);
        else
            declarer(d.nom.text(), d.genre, d.page, texte);
    }

    for (const QString& it : {u("CV"), u("Suivi"), u("Documents")})
        ajouterElement(u("ListeAffichageCV"), it);
    for (const QString& it : libellesDroits())
        ajouterElement(u("ListeDroits"), it);
    setVisible(u("Text1"), false);
    setVisible(u("ListeModelesMails"), false);
    setVisible(u("ListeAffichageCV"), false);
    setVisible(u("ListeAgenda"), false);
    // The calendar field and "Se connecter" show once the account text is an address.
    for (const char* n : {"Label11", keys::GoogleAgenda.name, "LabelAgenda", "Image15"})
        setVisible(u(n), false);
    // The option groups show the value their text holds from the start, as after a fill.
    for (auto [tableau, cle] : {std::pair{"Choix", keys::TypeEnvoi}, std::pair{"ChoixInfobulle", keys::Infobulles},
                                std::pair{"OptionChoixMef", keys::ChoixMEF}, std::pair{"StrategieCVWeb", keys::StrategieWeb}})
        selectionnerOption(u(tableau), valeurEntiere(texte(u(cle))));
    // "Tri" and "Text1" must be in the control table, as the pointers are used without a test.
    // Writing the fields directly runs neither the display callback nor `reagir`.
    Controle* tri = trouver(u("Tri"));
    tri->elements = {u("Statut"), u("Utilisateur")};
    trouver(u("Text1"))->texte.clear();

    // A control whose operation lives in a module that is not plugged in stays greyed.
    const ParametresHooks& h = parametresHooks();
    // The hooks are looked at once, during construction, so a module has to be plugged in before
    // the window object is created for its control to be active.
    setActif(u("testerEnvoi"), bool(h.testerEnvoi));
    setActif(u("InsererLogo"), bool(h.envoyerImageFtp));
    setActif(u("Label25"), bool(h.synchroniserAgendaOutlook));
    setActif(u("Label12"), bool(h.supprimerDoublons));
    setActif(u("Label10"), bool(h.rattraperPiecesJointes));
    setActif(u("Label15"), bool(h.majLexique));
    // Connecting needs both Google operations, since signing in without being able to list the
    // calendars would leave nothing to choose.
    setActif(u("Label11"), h.googleInitialiser && h.googleListeAgendas);
    // Compacting is offered only when its separate program is found in the program folder.
    setActif(u("Compacter"), QFileInfo::exists(platform::programPath(u("ControleLC"))));

    // The new instance is started first because `quick_exit` does not return. It also skips the
    // destructors of static and local objects, so whatever must survive has to be saved before
    // this call.
    redemarrer = [] {
        platform::startSelf({});
        std::quick_exit(0);
    };
    attendre = [](int ms) { waitProcessingEvents(ms); };
    demanderCode = [] { return DemanderSaisie(u("Code d'accès à ce paramètre"), QString()); };
    // Any answer other than Cancel counts as agreement.
    confirmerSynchro = [](const QString& texte) { return AfficherMessage(texte, 1) != ReponseAnnuler; };
}

// `index_` holds positions in `controles_`, not pointers, so controls may be appended but not
// removed or reordered without rebuilding it. Names are folded for the lookup, while the control
// keeps its declared spelling.
void EditionParametres::declarer(const QString& nom, GenreControle genre, int page, const QString& texte)
{
    Controle c;
    c.nom = nom;
    c.genre = genre;
    c.page = page;
    c.texte = texte;
    index_.insert(nom.toCaseFolded(), controles_.size());
    controles_.push_back(c);
    ordre_.push_back(nom);
}

void EditionParametres::declarerTableau(const QString& nom, int de, int a, GenreControle genre, int page,
                                        const QString& texte)
{
    for (int i = de; i <= a; ++i)
        declarer(element(nom, i), genre, page, texte);
}

// Finds the control whatever the case of the name; returns null for an unknown one, which the
// setters take as nothing to do.
Controle* EditionParametres::trouver(const QString& nom)
{
    const auto it = index_.constFind(nom.toCaseFolded());
    return it == index_.constEnd() ? nullptr : &controles_[*it];
}

bool EditionParametres::existe(const QString& nom) const { return index_.contains(nom.toCaseFolded()); }

// An unknown name gives a shared blank control, so the readers `texte`, `etat`, `actif` and
// `visible` return default values instead of failing. It is constant, so nothing can be stored in
// it by mistake.
const Controle& EditionParametres::controle(const QString& nom) const
{
    static const Controle vide;
    const auto it = index_.constFind(nom.toCaseFolded());
    return it == index_.constEnd() ? vide : controles_[*it];
}

QString EditionParametres::texte(const QString& nom) const { return controle(nom).texte; }
int EditionParametres::etat(const QString& nom) const { return controle(nom).etat; }
bool EditionParametres::actif(const QString& nom) const { return controle(nom).actif; }
bool EditionParametres::visible(const QString& nom) const { return controle(nom).visible; }

void EditionParametres::notifier(const QString& nom)
{
    if (changement)
        changement(nom);
}

// Stopping on an unchanged text is what ends the loops between linked controls. Ticking "Choix(2)"
// puts "2" into the TypeEnvoi field, whose reaction selects "Choix(2)" again; it is already
// ticked, so the chain stops. The value must therefore be stored before `reagir` runs.
void EditionParametres::setTexte(const QString& nom, const QString& texte)
{
    Controle* c = trouver(nom);
    if (!c || c->texte == texte)
        return;
    c->texte = texte;
    notifier(c->nom);
    reagir(c->nom);
}

void EditionParametres::setEtat(const QString& nom, int etat)
{
    Controle* c = trouver(nom);
    if (!c || c->etat == etat)
        return;
    c->etat = etat;
    // Ticking one option button unticks the others of the same array, as a group allows one
    // choice. Unticking a button leaves the group with none selected.
    if (c->genre == GenreControle::Option && etat) {
        int idx = -1;
        const QString tableau = nomTableau(c->nom, &idx);
        for (Controle& autre : controles_)
            if (&autre != c && autre.genre == GenreControle::Option && nomTableau(autre.nom) == tableau && autre.etat) {
                // Written directly, so the button that loses its tick is redrawn but runs no
                // reaction; only the newly chosen one does.
                autre.etat = 0;
                notifier(autre.nom);
            }
    }
    notifier(c->nom);
    reagir(c->nom);
}

// Greying and hiding only inform the display: they change no value, so `reagir` is not called.
// `cliquer` ignores a greyed control, but the setters still change it.
void EditionParametres::setActif(const QString& nom, bool actif)
{
    Controle* c = trouver(nom);
    if (!c || c->actif == actif)
        return;
    c->actif = actif;
    notifier(c->nom);
}

void EditionParametres::setVisible(const QString& nom, bool visible)
{
    Controle* c = trouver(nom);
    if (!c || c->visible == visible)
        return;
    c->visible = visible;
    notifier(c->nom);
}

void EditionParametres::viderListe(const QString& nom)
{
    Controle* c = trouver(nom);
    if (!c)
        return;
    // Texts, attached data and selection marks are parallel lists and must be emptied together.
    // The control's own text is kept, and no reaction runs.
    c->elements.clear();
    c->donnees.clear();
    c->selection.clear();
    c->indice = -1;
    notifier(c->nom);
}

void EditionParametres::ajouterElement(const QString& nom, const QString& texte, const QVariant& donnee)
{
    Controle* c = trouver(nom);
    if (!c)
        return;
    // One entry goes into each of the three lists so that a row number means the same item in all
    // of them.
    c->elements.push_back(texte);
    c->donnees.push_back(donnee);
    c->selection.push_back(false);
    notifier(c->nom);
}

void EditionParametres::setIndice(const QString& nom, int indice)
{
    Controle* c = trouver(nom);
    // -1 is accepted and means no row, which also empties the text; other values outside the list
    // are ignored. Choosing the current row again is not filtered out, so the same mail template
    // can be picked for one group row after another.
    if (!c || indice < -1 || indice >= c->elements.size())
        return;
    c->indice = indice;
    c->texte = indice >= 0 ? c->elements[indice] : QString();
    notifier(c->nom);
    reagir(c->nom);
}

// Marks one row of a list that allows several choices. It moves neither the current row nor the
// text, and triggers no reaction.
void EditionParametres::setSelection(const QString& nom, int i, bool choisi)
{
    Controle* c = trouver(nom);
    if (!c || i < 0 || i >= c->selection.size() || c->selection[i] == choisi)
        return;
    c->selection[i] = choisi;
    notifier(c->nom);
}

void EditionParametres::selectionnerOption(const QString& tableau, int index)
{
    // With "2" in the TypeEnvoi field this ticks "Choix(2)", and `setEtat` clears the rest of the
    // group.
    const QString nom = element(tableau, index);
    if (existe(nom)) {
        setEtat(nom, 1);
        return;
    }
    // A value naming no button selects none.
    for (Controle& c : controles_)
        if (c.genre == GenreControle::Option && nomTableau(c.nom) == tableau && c.etat) {
            c.etat = 0;
            notifier(c.nom);
        }
}

// ---- Handlers ---------------------------------------------------------------------------

void EditionParametres::reagir(const QString& nom)
{
    // The names are compared here with their exact case, which is why the setters pass the
    // control's declared spelling and not the one they were called with. `etatTexte` is taken at
    // entry, before a nested setter can change other controls.
    ProgramState& st = state();
    int idx = -1;
    const QString tableau = nomTableau(nom, &idx);
    const Controle& c = controle(nom);
    const QString etatTexte = QString::number(c.etat);

    // Option groups and the text field holding their number mirror each other, here and for the
    // three similar pairs below. Only a ticked button writes its index, so clearing one does not
    // overwrite the new choice.
    if (tableau == u("Choix")) {
        if (c.etat)
            setTexte(keys::TypeEnvoi, QString::number(idx));
    } else if (nom == keys::TypeEnvoi) {
        selectionnerOption(u("Choix"), valeurEntiere(c.texte));
    } else if (nom == keys::Pop3SSL) {
        // This box goes into the program state at once, without waiting for the save. The port is
        // then worked out from the present one and the usual POP3 ports, 110 without SSL and 995
        // with it.
        st.setSetting(keys::Pop3SSL, etatTexte);
        setTexte(keys::PorPOP, portApresSSL(texte(keys::PorPOP), c.etat == 1, u("110"), u("995")));
    } else if (nom == keys::UseSSL) {
        setTexte(keys::PorSMTP, portApresSSL(texte(keys::PorSMTP), c.etat == 1, u("25"), u("465")));
    } else if (nom == u("EmailExpediteurPerso")) {
        setTexte(keys::MonEmail, c.texte);
    } else if (nom == u("EmailExpediteurSoc")) {
        setTexte(keys::EmailSociete, c.texte);
    } else if (nom == u("checkmailstart")) {
        st.setSetting(keys::MailCheckStart, etatTexte);
    } else if (nom == keys::InterroPOP3 || nom == keys::InterroMSO) {
        // While the window is being filled, the saved ticks of the three boxes below must stand;
        // reacting here would tick them all again.
        if (remplissage_)
            return;
        // A change of the POP3 box ticks the three boxes whichever way it goes; the other one does
        // so only when it becomes ticked while MAJsuivi is off.
        if (nom == keys::InterroPOP3 || (c.etat == 1 && etat(keys::MAJsuivi) == 0))
            for (const char* n : {keys::MAJsuivi, keys::CreactionProspect, keys::RecupPJ})
                setEtat(u(n), 1);
    } else if (nom == keys::RecupPJ) {
        if (!remplissage_)
            st.setSetting(keys::RecupPJ, etatTexte);
    } else if (nom == keys::UtiliserFixe || nom == keys::UtiliserSkype || nom == keys::Numeroteur
               || nom == keys::UtiliserXLite) {
        // The four ways of dialling exclude each other although they are check boxes, so all four
        // may also be off. The unticking calls come back here with a state of 0 and stop, so there
        // is no loop.
        if (c.etat == 1)
            for (const char* n : {keys::UtiliserFixe, keys::UtiliserSkype, keys::Numeroteur, keys::UtiliserXLite})
                if (u(n) != nom)
                    setEtat(u(n), 0);
    } else if (nom == keys::PresentationNumero) {
        // Turning caller display on ticks the first two dependent boxes as well as enabling them.
        // Turning it off only greys them and keeps their ticks; InformerTel is enabled or greyed
        // but its tick is left alone.
        const bool on = c.etat == 1;
        setActif(keys::CreerTel, on);
        setActif(keys::MajTel, on);
        if (on) {
            setEtat(keys::CreerTel, 1);
            setEtat(keys::MajTel, 1);
        }
        setActif(keys::InformerTel, on);
    } else if (tableau == u("OptionChoixMef")) {
        if (c.etat)
            setTexte(keys::ChoixMEF, QString::number(idx));
    } else if (nom == keys::ChoixMEF) {
        selectionnerOption(u("OptionChoixMef"), valeurEntiere(c.texte));
    } else if (tableau == u("ChoixInfobulle")) {
        if (c.etat)
            setTexte(keys::Infobulles, QString::number(idx));
    } else if (nom == keys::Infobulles) {
        selectionnerOption(u("ChoixInfobulle"), valeurEntiere(c.texte));
    } else if (tableau == u("StrategieCVWeb")) {
        if (c.etat)
            setTexte(keys::StrategieWeb, QString::number(idx));
    } else if (nom == keys::StrategieWeb) {
        selectionnerOption(u("StrategieCVWeb"), valeurEntiere(c.texte));
    } else if (nom == u("Tri")) {
        // Without this test, showing the saved sort order would write it back as if the user had
        // just chosen it.
        if (!remplissage_)
            st.setSetting(keys::TriCVDef, c.texte);
    } else if (nom == keys::ModePDF) {
        st.setSetting(keys::ModePDF, etatTexte);
    } else if (nom == keys::ServicepourCV) {
        st.setSetting(keys::ServicepourCV, etatTexte);
    } else if (nom == u("UseRespSoc")) {
        st.setSetting(keys::ResppourCV, etatTexte);
    } else if (nom == u("UseServiceSoc")) {
        st.setSetting(keys::ServicepourSoc, etatTexte);
    } else if (nom == keys::EvtAnalSem) {
        st.setSetting(keys::EvtAnalSem, etatTexte);
    } else if (nom == u("chkEmailDebug")) {
        // Kept as a field of the program state and not as a setting, and read back from there when
        // the window is filled.
        st.setField(fields::FormParametres::ChkEmailDebug, c.etat == 1);
    } else if (nom == u("ListeAffichageCV")) {
        if (c.indice >= 0) {
            setTexte(u("AffichageInitialCV(0)"), c.elements[c.indice]);
            setVisible(nom, false);
        }
    } else if (nom == u("ListeUtilisateurs")) {
        afficherUtilisateur(*this);
    } else if (nom == keys::CalendrierMasquePourAutrui) {
        masquageCalendrier(*this);
    } else if (nom == u("ListeLiens")) {
        choisirLien(*this);
    } else if (nom == keys::GoogleAccount) {
        verifierCompteGoogle(*this);
    } else if (nom == keys::UseGoogleAccount) {
        basculerSynchroGoogle(*this);
    } else if (nom == u("ListeAgenda")) {
        if (c.indice >= 0)
            choisirAgenda(*this, c.indice);
    } else if (nom == u("ListeModelesMails")) {
        // The chosen template goes to the group row whose list is open. Loading the window sets
        // that row to -1, and a choice made without an open row is ignored.
        if (c.indice >= 0 && ligneGroupeOuverte >= 0) {
            setTexte(element(u("ModeleEmail"), ligneGroupeOuverte), c.elements[c.indice]);
            setVisible(nom, false);
        }
    }
}

void EditionParametres::cliquer(const QString& nom, Qt::MouseButton bouton)
{
    int idx = -1;
    const QString tableau = nomTableau(nom, &idx);
    // A name that is not declared and a greyed control are both ignored, so an operation whose
    // module is absent cannot be started from here.
    if (!existe(nom) || !actif(nom))
        return;
    if (tableau == u("BoutonListe")) {
        ouvrirListeModeles(*this, idx);
    } else if (nom == u("BoutonOrv3") || nom == u("ParamPop3")) {
        afficherPage(4);
    } else if (nom == u("ParamSynchro")) {
        afficherPage(13);
    } else if (nom == u("Text1")) {
        setVisible(nom, false);
    } else if (nom == u("Image11")) {
        setVisible(u("ListeAffichageCV"), !visible(u("ListeAffichageCV")));
    } else if (nom == u("Image15")) {
        setVisible(u("ListeAgenda"), !visible(u("ListeAgenda")));
    } else if (nom == u("Label1")) {
        choisirCouleurCV(*this);
    } else if (nom == u("tester")) {
        testLecture(*this);
    } else if (nom == u("testerEnvoi")) {
        testEnvoi(*this);
    } else if (nom == u("InsererLogo")) {
        insererLogo(*this);
    } else if (nom == u("ChoisirCertificatsAC")) {
        // An empty answer means that no file was picked, and the current certificate file is kept.
        const QString fichier = choisirCertificats ? choisirCertificats() : QString();
        if (!fichier.isEmpty())
            setTexte(keys::CertificatsAC, fichier);
    } else if (nom == u("ChoisirAgendaIcs")) {
        choisirFichierAgenda(*this);
    } else if (nom == u("ChoisirContactsVcf")) {
        choisirDossierContacts(*this);
    } else if (nom == u("Label4") || nom == u("Label3")) {
        testModem(*this);
    } else if (nom == u("ParamNumeroteur")) {
        testNumeroteur(*this);
    } else if (nom == u("Nouveau")) {
        setTexte(u("TitreLien"), QString());
        setTexte(u("Lien"), QString());
    } else if (nom == u("Valider")) {
        validerLien(*this);
    } else if (nom == u("Supprimer")) {
        supprimerLien(*this);
    } else if (nom == u("SupprimerUtilisateur")) {
        supprimerUtilisateur(*this);
    } else if (nom == u("Label11")) {
        connecterGoogle(*this);
    } else if (nom == u("ContenuListe")) {
        editerListesFree();
    } else if (nom == u("Label25")) {
        // The hook is tested again at the click, since the greying reflects only what was plugged
        // in at construction.
        if (parametresHooks().synchroniserAgendaOutlook)
            parametresHooks().synchroniserAgendaOutlook();
    } else {
        // Names not handled above all end up here, with the mouse button, which only the
        // maintenance operations receive.
        operationMaintenance(*this, nom, bouton);
    }
}

// ---- Pages ------------------------------------------------------------------------------

QString EditionParametres::legende(int page)
{
    if (page < 0 || page >= kPages || !kLegendes[page])
        return {};
    return u(kLegendes[page]);
}

bool EditionParametres::afficherPage(int n)
{
    // Returns false, with the current page and title unchanged, when the page does not exist or
    // access is refused.
    ProgramState& st = state();
    if (n < 0 || n >= kPages)
        return false;
    // A file named "NoEmails.txt" in the program's initial folder turns the incoming mail page off
    // for this installation.
    if (n == 10 && QFileInfo::exists(QDir(st.CheminInitial).filePath(u("NoEmails.txt")))) {
        AfficherMessage(u("Option désactivée"), 0);
        return false;
    }
    // User management opens with right 11 or, failing that, with the code of the day, which is
    // asked again at each opening.
    if (n == 18 && !ADroit(11)) {
        const QString reponse = demanderCode ? demanderCode() : QString();
        const std::optional<qint64> code = codeAccesDuJour(Clock::today().day());
        const qint64 lu = ValeurNumerique(reponse);
        // Without an installed factor there is no code, and every answer is refused.
        if (!code || lu != *code) {
            // An empty answer, as when the question is cancelled, is refused without a message.
            if (!reponse.isEmpty())
                AfficherMessage(u("Code incorrect"), 0);
            return false;
        }
    }
    if (!legende(n).isEmpty())
        titre_ = legende(n);
    page_ = n;
    if (n == 17)
        ChargerLiens(*this);
    if (n == 15)
        titre_ = u("Mise en forme des paragraphes des CV");
    // The user list is loaded only while it is empty, so coming back to the page keeps the rows
    // and the current choice.
    if (n == 18 && ADroit(11) && controle(u("ListeUtilisateurs")).elements.isEmpty())
        ChargerListeUtilisateurs(*this);
    // The attachment folder is read again from the settings at each page change, the data folder
    // standing in when none is set. Text typed in the field therefore lasts only if it is saved
    // before leaving the page. It is written directly so that no reaction runs.
    const QString pj = readSetting(keys::ODBCcheminPJ);
    Controle* champ = trouver(keys::ODBCcheminPJ);
    champ->texte = pj.isEmpty() ? st.Chemin : pj;
    notifier(champ->nom);
    if (pageAffichee)
        pageAffichee(n);
    return true;
}

// ---- Filling ----------------------------------------------------------------------------

void EditionParametres::copierDepuisPrincipale()
{
    const QHash<QString, bool>& cles = clesCadres();
    for (const QString& nom : ordre_) {
        const Controle& c = controle(nom);
        const QString base = nomTableau(nom);
        const auto it = cles.constFind(base.toCaseFolded());
        if (it == cles.constEnd())
            continue;
        if (!changeDepuisChargement(nom))
            continue;
        const QString cle = cleCadre(base);
        // The kind of key and the kind of control must agree: check-box keys fill boxes and option
        // buttons, the others fill text fields. Lists, buttons and mismatched pairs are passed
        // over.
        if (*it && (c.genre == GenreControle::Case || c.genre == GenreControle::Option))
            setEtat(nom, state().settingOn(cle) ? 1 : 0);
        else if (!*it && c.genre == GenreControle::Texte)
            setTexte(nom, valeurPrincipale(cle));
    }
}

void EditionParametres::copierVersPrincipale()
{
    const QHash<QString, bool>& cles = clesCadres();
    for (const QString& nom : ordre_) {
        const Controle& c = controle(nom);
        const QString base = nomTableau(nom);
        const auto it = cles.constFind(base.toCaseFolded());
        if (it == cles.constEnd())
            continue;
        // A control still equal to the snapshot is not written, so a value that changed elsewhere
        // in the program is not replaced by the older one shown here.
        if (!changeDepuisChargement(nom))
            continue;
        const QString cle = cleCadre(base);
        if (*it && (c.genre == GenreControle::Case || c.genre == GenreControle::Option))
            AppliquerParametre(cle, QString::number(c.etat));
        else if (!*it && c.genre == GenreControle::Texte)
            AppliquerParametre(cle, c.texte);
    }
}

void EditionParametres::eclaterLibres()
{
    // The four labels share one setting: "A|B|C|D" fills LibelleFree1CV to LibelleFree4CV. With
    // fewer than four parts the fields stay as they are; parts beyond the fourth are ignored.
    const QStringList libres = texte(keys::LibelleFree).split(QLatin1Char('|'));
    if (libres.size() >= 4)
        for (int i = 0; i < 4; ++i)
            setTexte(QStringLiteral("LibelleFree%1CV").arg(i + 1), libres[i]);
}

void EditionParametres::eclaterGroupes()
{
    // Rows are separated by "|", and the first ";" of a row separates group from template.
    // "RH;Accueil|Relance" gives row 0 the group "RH" and template "Accueil"; row 1 has no ";", so
    // "Relance" is its template and its group field is left alone. Only 13 rows are read.
    const QStringList groupes = texte(keys::ListeGroupes).split(QLatin1Char('|'));
    for (int i = 0; i < groupes.size() && i < 13; ++i) {
        const QString& item = groupes[i];
        const qsizetype p = item.indexOf(QLatin1Char(';'));
        if (p < 0) {
            setTexte(element(u("ModeleEmail"), i), item);
        } else {
            setTexte(element(u("Groupe"), i), item.left(p));
            setTexte(element(u("ModeleEmail"), i), item.mid(p + 1));
        }
    }
}

void EditionParametres::reprendreDepuisPrincipale(const QStringList& cles)
{
    // Refreshes only the controls of the given keys, which must be spelled as `cleCadre` returns
    // them because the list is searched with exact case.
    if (cles.isEmpty())
        return;
    const QHash<QString, bool>& cadres = clesCadres();
    remplissage_ = true;
    for (const QString& nom : ordre_) {
        const Controle& c = controle(nom);
        const QString base = nomTableau(nom);
        const auto it = cadres.constFind(base.toCaseFolded());
        if (it == cadres.constEnd() || !cles.contains(cleCadre(base)))
            continue;
        const QString cle = cleCadre(base);
        if (*it && (c.genre == GenreControle::Case || c.genre == GenreControle::Option))
            setEtat(nom, state().settingOn(cle) ? 1 : 0);
        else if (!*it && c.genre == GenreControle::Texte)
            setTexte(nom, valeurPrincipale(cle));
    }
    // These two settings are shown split over several fields, so the parts must be filled again
    // after the combined text has been refreshed.
    if (cles.contains(keys::LibelleFree))
        eclaterLibres();
    if (cles.contains(keys::ListeGroupes))
        eclaterGroupes();
    remplissage_ = false;
}

void EditionParametres::retenirCharges()
{
    // Only the text and the state count as changes; list rows, visibility and greying are not
    // remembered.
    charges_.clear();
    for (const Controle& c : controles_)
        charges_.insert(c.nom, {c.texte, c.etat});
}

bool EditionParametres::changeDepuisChargement(const QString& nom) const
{
    const auto it = charges_.constFind(nom);
    // A name without a snapshot counts as changed, so before the first load everything does. The
    // lookup uses exact case: callers must pass the declared spelling.
    if (it == charges_.constEnd())
        return true;
    const Controle& c = controle(nom);
    return c.texte != it->first || c.etat != it->second;
}

void EditionParametres::ChargerDepuisPrincipale()
{
    ProgramState& st = state();
    remplissage_ = true;
    ligneGroupeOuverte = -1;
    copierDepuisPrincipale();

    // Must follow the copy above, which brings in the combined text that is split here.
    eclaterLibres();

    const bool mysql = EstMySQL();
    // `etapeSynchro` later takes the data folder back out of this text by cutting the file name,
    // so the two must stay in step.
    setTexte(u("BaseActuelle"), mysql ? u("Base de données MySQL") : QDir(st.Chemin).filePath(u("Lumacontact.dat")));
    // A base on a local disk offers no deferred writing until the window says otherwise.
    if (!mysql && platform::isLocalFilesystem(st.Chemin))
        setEtat(keys::ModeSynchro, 0);

    eclaterGroupes();

    int maj = 0, min = 0, rev = 0;
    versionProgramme(&maj, &min, &rev);
    setTexte(u("Version"), texteVersion(maj, min, rev));
    setEtat(u("chkEmailDebug"), st.fieldOn(fields::FormParametres::ChkEmailDebug) ? 1 : 0);
    // These two fields are second views of addresses copied above. Typing in them updates the
    // originals through `reagir`, but not the other way round, so they are filled here.
    setTexte(u("EmailExpediteurSoc"), texte(keys::EmailSociete));
    setTexte(u("EmailExpediteurPerso"), texte(keys::MonEmail));
    int couleur = 0;
    // A colour that is not a whole number leaves the previous `derniereCouleurCV` in place.
    if (entierStrict(texte(keys::CouleurCV), &couleur))
        derniereCouleurCV = couleur;
    setTexte(u("txtNom"), readSetting(keys::MonNom));
    setTexte(u("txtPrenom"), readSetting(keys::MonPrenom));
    // Raw: the box read as a number ("Vrai" is off here), unlike readSetting.
    setEtat(keys::EnvoiDirectOutlook, st.settingInt(keys::EnvoiDirectOutlook) ? 1 : 0);
    // Pairs of control name and setting name, needed because three boxes do not bear the name of
    // their setting.
    const std::pair<const char*, const char*> variables[] = {
        {keys::CVMAJOK, keys::CVMAJOK},     {keys::Pop3SSL, keys::Pop3SSL},
        {keys::Pagination, keys::Pagination}, {keys::TousAO, keys::TousAO},
        {keys::ModePDF, keys::ModePDF},     {keys::ServicepourCV, keys::ServicepourCV},
        {"UseRespSoc", keys::ResppourCV},   {"UseServiceSoc", keys::ServicepourSoc},
        {keys::EvtAnalSem, keys::EvtAnalSem}, {"checkmailstart", keys::MailCheckStart}};
    // Raw: these boxes read as numbers: only "1" ticks them, "-1" and "Vrai" do not.
    for (auto [controle, variable] : variables)
        setEtat(u(controle), st.settingInt(u(variable)) == 1 ? 1 : 0);
    setTexte(u("Tri"), readSetting(keys::TriCVDef));
    // Both are enabled first because an earlier load may have greyed them; on MySQL,
    // synchronisation is then unticked and greyed, as its local copy applies to a file base.
    setActif(keys::ModeSynchro, true);
    setActif(keys::RecupPJ, true);
    if (mysql) {
        setEtat(keys::ModeSynchro, 0);
        setActif(keys::ModeSynchro, false);
    }
    setEtat(u("chkDebug"), st.DebugMode == 1 ? 1 : 0);
    entree18Grise_ = !ADroit(11);
    // The Google box shows the saved state, and "Se connecter" shows for an account address,
    // so a save right after opening keeps the synchronisation as it was.
    setEtat(keys::UseGoogleAccount, readSetting(keys::UseGoogleAccount) ? 1 : 0);
    setVisible(u("Label11"), compteGoogleValide(texte(keys::GoogleAccount)));
    remplissage_ = false;
    // Must come last: a control set after the snapshot would look like a user's change and be
    // written at the next save.
    retenirCharges();
}

// ---- Saving -----------------------------------------------------------------------------

FinEnregistrement EditionParametres::enregistrer()
{
    ProgramState& st = state();
    // The attachment folder typed on the MySQL page loses its final separator.
    QString pj = texte(keys::ODBCcheminPJ);
    // The folder is taken only from its own page and only on a MySQL base; elsewhere the field
    // merely repeats the setting.
    if (!pj.isEmpty() && EstMySQL() && page_ == 19) {
        // "D:\PJ\" becomes "D:\PJ". A lone "/" is kept, since without it the root folder would
        // turn into an empty text.
        while (pj.endsWith(QLatin1Char('\\')) || (pj.size() > 1 && pj.endsWith(QLatin1Char('/'))))
            pj.chop(1);
        Controle* c = trouver(keys::ODBCcheminPJ);
        c->texte = pj;
        notifier(c->nom);
        st.setSetting(keys::ODBCcheminPJ, pj);
    }
    // A POP3 account is saved without an SMTP server: reading mail needs none, and a send
    // without one says so when it is tried.
    // Only what was changed in the window: the others keep the program's values, which may
    // be newer than the window's (saved by another workstation since it was opened).
    const auto change = [this](const QString& nom) { return changeDepuisChargement(nom); };
    for (const char* n : {keys::EnvoiDirectOutlook, keys::CVMAJOK, keys::Pop3SSL, keys::TousAO, keys::Pagination})
        if (change(u(n)))
            st.setSetting(u(n), QString::number(etat(u(n))));
    // The four labels are stored as one text, so a change to one of them rewrites all four.
    bool libresChanges = false, groupesChanges = false;
    QStringList libres;
    for (int i = 1; i <= 4; ++i) {
        libres += texte(QStringLiteral("LibelleFree%1CV").arg(i));
        libresChanges = libresChanges || change(QStringLiteral("LibelleFree%1CV").arg(i));
    }
    // Putting the joined text into its control makes that control differ from the snapshot, which
    // is how `copierVersPrincipale` comes to write it.
    if (libresChanges)
        setTexte(keys::LibelleFree, libres.join(QLatin1Char('|')));
    if (change(u("txtNom")))
        st.setSetting(keys::MonNom, texte(u("txtNom")));
    if (change(u("txtPrenom")))
        st.setSetting(keys::MonPrenom, texte(u("txtPrenom")));
    QStringList groupes;
    // All 13 rows are written even when empty, an empty one as ";", so that each row returns to
    // the same place when the text is split again.
    for (int i = 0; i < 13; ++i) {
        groupes += texte(element(u("Groupe"), i)) + QLatin1Char(';') + texte(element(u("ModeleEmail"), i));
        groupesChanges = groupesChanges || change(element(u("Groupe"), i)) || change(element(u("ModeleEmail"), i));
    }
    if (groupesChanges)
        setTexte(keys::ListeGroupes, groupes.join(QLatin1Char('|')));

    // Has to come after the joined texts are set and before the settings are saved, otherwise the
    // new labels and groups would miss this save.
    copierVersPrincipale();

    // The debug mode is held both as a field of the running program and as a setting, and the two
    // are updated together.
    if (change(u("chkDebug"))) {
        st.DebugMode = etat(u("chkDebug"));
        st.setSetting(keys::DebugMode, QString::number(st.DebugMode));
    }
    // Without synchronisation no local copy may remain recorded, so the folder is emptied along
    // with the mode.
    if (etat(keys::ModeSynchro) == 0) {
        st.setSetting(keys::BaseSynchro, QString());
        st.setSetting(keys::ModeSynchro, u("0"));
    }
    BaseCommune() = Database();
    // On failure the snapshot is not renewed, so the same changes still count as changes and the
    // next save tries them again. The program state has already taken the new values by then.
    if (!EnregistrerParametres())
        return FinEnregistrement::EchecEcriture;
    // A value another workstation had saved meanwhile, and that the user chose to take, is
    // what the window shows now.
    reprendreDepuisPrincipale(parametresRepris());
    // What the window shows is now saved: the next save compares with it.
    retenirCharges();

    if (parametresHooks().appliquerLibellesLibres)
        parametresHooks().appliquerLibellesLibres();
    // The candidate list is rebuilt only when the save comes from the recruitment page and the
    // window showing that list is open.
    if (page_ == 14 && st.fieldOn(fields::FormAO::Visible) && parametresHooks().initListeCandidatsAO)
        parametresHooks().initListeCandidatsAO();

    // Comes after the settings are written because it may restart the program. When the restart
    // call does return, `Terminer` tells that the program is ending, and the rest of the save is
    // skipped.
    if (etat(keys::ModeSynchro) == 1) {
        etapeSynchro();
        if (st.Terminer)
            return FinEnregistrement::Redemarrage;
    }

    // The selected user's row is written last. If it is refused, the settings above are already
    // saved, and the result tells the caller what stopped the save.
    if (page_ == 18 && !texte(u("ListeUtilisateurs")).isEmpty()) {
        if (!ecrireUtilisateurSelectionne(*this))
            return FinEnregistrement::ServiceNombre;
    }
    // A finished save leaves the shared base as a newly constructed `Database`, so callers must
    // not count on a connection opened before it.
    BaseCommune() = Database();
    AfficherMessage(u("Enregistrement effectué"), 0);
    return FinEnregistrement::Effectue;
}

void EditionParametres::etapeSynchro()
{
    ProgramState& st = state();
    setEtat(keys::NePasExecuterProcessus, 0);
    QString dossierBase = texte(u("BaseActuelle"));
    // "/srv/base/Lumacontact.dat" gives "/srv/base", whatever the case of the file name. A text
    // without that ending is used whole.
    const qsizetype p = dossierBase.lastIndexOf(u("/Lumacontact.dat"), -1, Qt::CaseInsensitive);
    if (p >= 0)
        dossierBase = dossierBase.left(p);
    const QString copieLocale = cheminBaseSynchro(dossierBase);
    const QString dossier = QFileInfo(copieLocale).absolutePath();
    st.setSetting(keys::BaseSynchro, dossier);
    // `mkdir` creates one level only and also fails when the folder already exists. In that case
    // the setting receives the path of the copy itself instead of its folder, and there is neither
    // a question nor a restart.
    if (!QDir().mkdir(dossier)) {
        st.setSetting(keys::BaseSynchro, copieLocale);
        if (parametresHooks().menusCandidatSynchro)
            parametresHooks().menusCandidatSynchro(false);
        return;
    }
    // Without a way to ask, the answer counts as a refusal.
    const bool confirme = confirmerSynchro
                          && confirmerSynchro(u("Vous avez choisi de fonctionner en mode synchronisation sur cette base "
                                                "de données collaborative. Confirmez-vous ?"));
    if (!confirme) {
        // Left ticked, the next start would run on a local copy the user refused: the box
        // goes back unticked in the window, the main window and the saved row alike.
        QDir().rmdir(dossier);
        // The setting is written as well as the box, since unticking the box does not by itself
        // reach the program state.
        setEtat(keys::ModeSynchro, 0);
        st.setSetting(keys::ModeSynchro, u("0"));
        st.setSetting(keys::BaseSynchro, QString());
        EnregistrerParametres();
        return;
    }
    setEtat(keys::NePasExecuterProcessus, 0);
    AfficherMessage(u("Orvelle va maintenant redémarrer puis initialiser la base de données. Cela peut prendre "
                      "plusieurs minutes"),
                    0);
    // Saved before restarting, as the new instance reads the synchronisation mode from the saved
    // settings and the exit writes nothing more.
    EnregistrerParametres();
    // Set before the call so that `enregistrer` sees it if `redemarrer` is empty or returns.
    st.Terminer = true;
    if (redemarrer)
        redemarrer();
}

// ---- Version and installation values ---------------------------------------------------

QString texteVersion(int majeure, int mineure, int revision)
{
    return QStringLiteral("VERSION %1.%2 REVISION %3").arg(majeure).arg(mineure).arg(revision);
}

void versionProgramme(int* majeure, int* mineure, int* revision)
{
    // Missing or non-numeric parts count as 0: "3.12" gives 3, 12 and 0. The three pointers must
    // not be null.
    const QStringList p = QCoreApplication::applicationVersion().split(QLatin1Char('.'));
    *majeure = p.value(0).toInt();
    *mineure = p.value(1).toInt();
    *revision = p.value(2).toInt();
}

namespace {
QString valeurInstallation(const char* cle)
{
    // Read from the current user's native settings at each call, so a changed value applies
    // without a restart. A missing key gives an empty text.
    const QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
    return s.value(QStringLiteral("Installation/") + QLatin1String(cle)).toString();
}
}

QString facteurCodeAcces() { return valeurInstallation("FacteurCodeAcces"); }
QString nomUtilisateurPrivilegie() { return valeurInstallation("UtilisateurPrivilegie"); }
QString adresseMiseAJour() { return valeurInstallation("AdresseMiseAJour"); }

std::optional<qint64> codeAccesDuJour(int jourDuMois)
{
    bool ok = false;
    const qint64 facteur = facteurCodeAcces().trimmed().toLongLong(&ok);
    // A factor of 0 is treated as no factor: the code would be 0 every day, which is also what an
    // empty answer reads as.
    if (!ok || facteur == 0)
        return std::nullopt;
    // With a factor of 7, the code on the 12th of the month is 84.
    return facteur * jourDuMois;
}

}
