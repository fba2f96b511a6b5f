/*
 * Runs the calendars page of the settings window, reaching its controls by name and Google through
 * optional hooks that are tested before use. A calendar-list response is parsed into two parallel
 * lists, names and ids, held in the program state; the names also fill the list box in the same
 * order, so one index serves all three. Connecting and reloading both fill these lists and then
 * select the first calendar, while choosisirAgenda first asks whether the picked one still exists.
 * The page also creates the synchronisation table and takes the paths of the local calendar file
 * and contacts folder.
 */
#include "users/AgendasParametres.h"

#include "platform/LocalMailStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <string_view>

#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "shared/GoogleFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/Yield.h"
#include "users/EditionParametres.h"
#include "users/ParametresHooks.h"

namespace orv {

namespace {

QString ug(const char* s) { return QString::fromUtf8(s); }
const QString& kChampNomsAgendas = ::orv::fields::Google::ListeAgenda;
const QString& kChampIdsAgendas = ::orv::fields::Google::ListeAgendasIds;

// Makes the first calendar the current one, on screen and in the settings, replacing any earlier
// choice. With empty lists, value(0) gives an empty text and both settings are emptied.
void montrerChoixAgenda(EditionParametres& e)
{
    ProgramState& st = state();
    for (const char* n : {"GoogleAgenda", "LabelAgenda", "Image15"})
        e.setVisible(ug(n), true);
    st.setSetting(keys::AgendaId, st.field(kChampIdsAgendas).toStringList().value(0));
    const QString premier = e.controle(ug("ListeAgenda")).elements.value(0);
    e.setTexte(ug("GoogleAgenda"), premier);
    st.setSetting(keys::GoogleAgenda, premier);
}

// Fills the list box and the held lists from a response; false when it held no calendar.
bool remplirDepuisReponse(EditionParametres& e, const QString& reponse)
{
    ProgramState& st = state();
    // The list box and both held lists are emptied before parsing, so a response without calendars
    // leaves no old entries behind.
    e.viderListe(ug("ListeAgenda"));
    st.setField(kChampNomsAgendas, QStringList());
    st.setField(kChampIdsAgendas, QStringList());
    const ListeAgendasGoogle l = lireListeAgendas(reponse);
    // Counts all the calendars received, not just the owned ones. If three arrive and none is
    // owned, the result is true with empty lists; an unreadable response counts as 0.
    if (l.elements == 0)
        return false;
    for (const QString& n : l.noms)
        e.ajouterElement(ug("ListeAgenda"), n);
    st.setField(kChampNomsAgendas, l.noms);
    st.setField(kChampIdsAgendas, l.ids);
    return true;
}

}

ListeAgendasGoogle lireListeAgendas(const QString& json)
{
    ListeAgendasGoogle l;
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    // Text that is not a JSON object returns with lisible false and no elements; an object without
    // "items" is readable but also has 0 elements.
    if (!doc.isObject())
        return l;
    l.lisible = true;
    const QJsonArray items = doc.object().value(QLatin1String("items")).toArray();
    l.elements = int(items.size());
    for (const QJsonValue& v : items) {
        const QJsonObject o = v.toObject();
        if (o.value(QLatin1String("accessRole")).toString() != QLatin1String("owner"))
            continue;
        // Name and id are added together, even when one is missing and gives an empty text, so
        // that both lists keep the same length and index.
        l.noms += o.value(QLatin1String("summary")).toString();
        l.ids += o.value(QLatin1String("id")).toString();
    }
    return l;
}

bool compteGoogleValide(const QString& compte)
{
    const qsizetype at = compte.indexOf(QLatin1Char('@'));
    return at >= 0 && compte.lastIndexOf(QLatin1Char('.')) > at;
}

void verifierCompteGoogle(EditionParametres& e)
{
    ProgramState& st = state();
    if (compteGoogleValide(e.texte(ug("GoogleAccount")))) {
        e.setVisible(ug("Label11"), true);
        return;
    }
    // An account text without the right form undoes the connection: the calendar choice is hidden,
    // the authorisation erased, and the settings and held lists emptied.
    e.setVisible(ug("Label11"), false);
    e.setVisible(ug("GoogleAgenda"), false);
    e.setTexte(ug("GoogleAgenda"), QString());
    e.setVisible(ug("LabelAgenda"), false);
    e.setVisible(ug("Image15"), false);
    e.setVisible(ug("ListeAgenda"), false);
    const ParametresHooks& h = parametresHooks();
    if (h.googleEffacerAutorisation)
        h.googleEffacerAutorisation();
    if (h.googleDebutSynchro)
        h.googleDebutSynchro(QDate(1900, 1, 1));
    for (const char* k : {"GoogleUsername", "GoogleAgenda", "AgendaId"})
        st.setSetting(ug(k), QString());
    st.setField(kChampNomsAgendas, QStringList());
    st.setField(kChampIdsAgendas, QStringList());
}

void connecterGoogle(EditionParametres& e)
{
    ProgramState& st = state();
    const ParametresHooks& h = parametresHooks();
    if (!h.googleInitialiser || !h.googleListeAgendas)
        return;
    const QString compte = e.texte(ug("GoogleAccount"));
    // When the account differs from the saved one, the former authorisation is erased before
    // initialising, so that it is not reused for the new account.
    if (compte != readSetting(keys::GoogleUsername) && h.googleEffacerAutorisation)
        h.googleEffacerAutorisation();
    GoogleConnexion c = h.googleInitialiser();
    if (c.consentementRequis) {
        // Stored before consent is asked, so the name stays even when consent is refused. Without
        // a consent hook the connection counts as failed.
        st.setSetting(keys::GoogleUsername, compte);
        c.connecte = h.googleConsentement && h.googleConsentement(compte);
    }
    if (!c.connecte && h.googleRaisonEchec) {
        if (const QString raison = h.googleRaisonEchec(); !raison.isEmpty())
            AfficherMessage(ug("La connexion à Google a échoué : ") + raison + u'.', 0);
    }
    if (c.connecte) {
        const QString reponse = h.googleListeAgendas();
        // A response without any calendar stops here with the lists emptied. An empty response,
        // like a failed connection, goes on and offers the lists already held.
        if (!reponse.isEmpty() && !remplirDepuisReponse(e, reponse))
            return;
    }
    montrerChoixAgenda(e);
}

void ChargerListeAgendas(EditionParametres& e)
{
    const ParametresHooks& h = parametresHooks();
    // A missing hook is treated like an empty response: the lists already held are offered again.
    const QString reponse = h.googleListeAgendas ? h.googleListeAgendas() : QString();
    if (!reponse.isEmpty() && !remplirDepuisReponse(e, reponse))
        return;
    montrerChoixAgenda(e);
}

void choisirAgenda(EditionParametres& e, int index)
{
    ProgramState& st = state();
    const ParametresHooks& h = parametresHooks();
    const QString id = st.field(kChampIdsAgendas).toStringList().value(index);
    // The calendar is checked before anything is stored, and a missing hook counts as no answer,
    // so the earlier choice stays in that case.
    const AgendaGoogle r = h.googleAgendaExiste ? h.googleAgendaExiste(id) : AgendaGoogle::SansReponse;
    if (r == AgendaGoogle::SansReponse) {
        AfficherMessage(ug("Pas de réponse du serveur Google."), 0);
        return;
    }
    if (r == AgendaGoogle::Disparu) {
        AfficherMessage(ug("Cet agenda n'existe plus, veuillez en sélectionner un autre."), 0);
        e.setVisible(ug("ListeAgenda"), false);
        // Reloading also selects the first calendar of the new list, if the response holds one or
        // is empty.
        ChargerListeAgendas(e);
        return;
    }
    const QString nom = e.controle(ug("ListeAgenda")).elements.value(index);
    st.setSetting(keys::AgendaId, id);
    e.setTexte(ug("GoogleAgenda"), nom);
    st.setSetting(keys::GoogleAgenda, nom);
    e.setVisible(ug("ListeAgenda"), false);
}

void basculerSynchroGoogle(EditionParametres& e)
{
    // Only state 1 creates the table; any other state leaves an existing one as it is.
    if (e.etat(ug("UseGoogleAccount")) != 1)
        return;
    if (TableExiste(ug("SyncGCal")))
        return;
    // The table as the schema makes it on this engine: the columns of the synchronisation.
    const TableSpec* spec = findTableSpec(u"SyncGCal");
    if (spec) {
        if (EstMySQL()) {
            Database cn = GetDbConnection();
            if (cn && cn.open()) {
                cn.clearError();
                const QString collation = chooseMySqlCollation(cn);
                for (const QString& sql : tableStatements(cn.engine(), *spec, collation))
                    cn.execute(sql, {}, StatementForm::Native);
                cn.close();
            }
        } else {
            Database db = OuvrirBase();
            if (db) {
                for (const QString& sql : tableStatements(db.engine(), *spec))
                    db.execute(sql, {}, StatementForm::Native);
                db.close();
            }
        }
    }
    // Looking for the table again covers every failure with one message: no table description, no
    // connection, or a statement that failed.
    if (!TableExiste(ug("SyncGCal")))
        AfficherMessage(ug("Echec de la création de la table 'SyncGCal'."), 0);
}

// The settings the calendar and contacts layers read are the ones this page writes.
static_assert(std::string_view(keys::AgendaIcs) == std::string_view(platform::kReglageAgendaIcs));
// string_view compares the characters at compile time, where plain pointers would compare
// addresses. Changing the key on one side only stops the build.
static_assert(std::string_view(keys::ContactsVcf) == std::string_view(platform::kReglageContactsVcf));

void choisirFichierAgenda(EditionParametres& e)
{
    const QString fichier = e.choisirFichierCalendrier ? e.choisirFichierCalendrier() : QString();
    if (fichier.isEmpty())
        return;
    QString erreur;
    if (!platform::LocalCalendar::create(fichier, &erreur)) {
        AfficherMessage(erreur, 0);
        return;
    }
    // Only the field's text changes here, after the file was created; unlike the chosen calendar,
    // no setting is written at this point.
    e.setTexte(keys::AgendaIcs.text(), fichier);
}

void choisirDossierContacts(EditionParametres& e)
{
    // A missing chooser gives an empty path, the same as a cancelled choice.
    const QString dossier = e.choisirDossierVcf ? e.choisirDossierVcf() : QString();
    if (!dossier.isEmpty())
        e.setTexte(keys::ContactsVcf.text(), dossier);
}

}
