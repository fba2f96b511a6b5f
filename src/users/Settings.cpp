#include "users/Settings.h"

#include "database/TransactionEntiere.h"
#include "database/ValeursChargees.h"

#include <QElapsedTimer>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

#include "database/SharedDatabase.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Footer.h"
#include "shared/GoogleFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysPoste.h"
#include "shared/settings/KeysPublication.h"
#include "shared/settings/KeysReception.h"
#include "shared/settings/KeysSociete.h"
#include "users/SecretBox.h"
#include "users/SettingsTable.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

const QString kSection = QStringLiteral("\u00A7");

// The frame keys of a row, in the order the row's text lists them.
QList<FrameKey> cadre(Rangement rangement)
{
    std::vector<const SettingControl*> lignes;
    for (const SettingControl& c : settingControls())
        if (c.rangement == rangement)
            lignes.push_back(&c);
    std::sort(lignes.begin(), lignes.end(), [](const SettingControl* a, const SettingControl* b) { return a->rang < b->rang; });
    QList<FrameKey> keys;
    for (const SettingControl* c : lignes)
        keys.push_back({cleDeclaree(*c), defautDeclare(*c), estCase(*c)});
    return keys;
}

const QStringList kSharedSpecials = {keys::CVMAJOK, keys::ServicepourCV,
                                     keys::ResppourCV, keys::ServicepourSoc};
const QStringList kUserIntSpecials = {
    keys::EnvoiDirectOutlook, keys::DebugMode, keys::Pop3SSL,
    keys::Pagination, keys::TousAO, keys::EvtAnalSem,
    keys::MailCheckStart, keys::CalendrierMasquePourAutrui,
    keys::ResppourCV, keys::ServicepourSoc};
const QStringList kUserTextSpecials = {
    keys::MonNom, keys::MonPrenom, keys::GoogleUsername,
    keys::GoogleAgenda, keys::AgendaId, keys::TriCVDef,
    keys::CompteOutlook};
const QStringList kTokenFields = {fields::Google::AccessToken, fields::Google::RefreshToken, fields::Google::Expiry,
                                  fields::Google::TokenType, fields::Google::Field5};
const QString kTripleSep = QStringLiteral(";;;");

// Secrets sealed whole, and the connection text whose password item alone is sealed.
bool isWholeSecret(const QString& key)
{
    static const QSet<QString> secrets = {keys::MotDePasse, keys::MotDePasseOut,
                                       keys::GooglePass, keys::PasswordFTP, keys::PasswordFTPImages,
                                       keys::GTokenAccess};
    return secrets.contains(key);
}
bool isConnectionSecret(const QString& key) { return key == QLatin1String(keys::ODBCconnexion); }

// Frame keys by folded name -> canonical spelling.
const QHash<QString, QString>& controlNames()
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        for (const FrameKey& k : publicKeys())
            h.insert(k.key.toCaseFolded(), k.key);
        for (const FrameKey& k : persoKeys())
            h.insert(k.key.toCaseFolded(), k.key);
        return h;
    }();
    return names;
}

// What was last loaded or written for each row, key -> clear line value ("§" form). A key a
// save finds unchanged against this keeps the row's current value.
QHash<QString, QString>& known(RowKind row)
{
    static QHash<QString, QString> shared, user;
    return row == RowKind::Shared ? shared : user;
}

// The personal settings this workstation holds a value of its own for (ParametreDuPoste).
QHash<QString, QString>& valeursDuPoste()
{
    static QHash<QString, QString> values;
    return values;
}

struct Line {
    QString key;
    QString value;  // "§" form
};

QList<Line> splitLines(const QString& text)
{
    QList<Line> lines;
    for (QStringView l : QStringView(text).split(kCrLf)) {
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        if (l.isEmpty() || eq < 0)
            continue;
        lines.push_back({l.left(eq).toString(), l.mid(eq + 1).toString()});
    }
    return lines;
}

QString clearValue(const QString& key, const QString& stored)
{
    if (isWholeSecret(key))
        return valeurClaire(stored);
    if (isConnectionSecret(key))
        return connexionAvecMotDePasseClair(stored);
    return stored;
}

QString protectedValue(const QString& key, const QString& clear, RowKind row)
{
    const SecretScope scope = row == RowKind::Shared ? SecretScope::Installation : SecretScope::Personal;
    if (isWholeSecret(key))
        return protegerSecret(clear, scope);
    if (isConnectionSecret(key))
        return connexionAvecMotDePasseProtege(clear, scope);
    return clear;
}

// A stored value with any clear secret in it sealed; a sealed one is kept as it is.
QString sealed(const QString& key, const QString& stored, RowKind row)
{
    if (isWholeSecret(key))
        return estSecretProtege(stored) ? stored : protectedValue(key, stored, row);
    if (isConnectionSecret(key))
        return connexionAvecMotDePasseProtege(
            stored, row == RowKind::Shared ? SecretScope::Installation : SecretScope::Personal);
    return stored;
}

bool readInt16(const QString& text, int* out)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    const double r = std::nearbyint(d);
    if (r < -32768 || r > 32767)
        return false;
    *out = int(r);
    return true;
}

void setControl(const QString& key, const QString& value)
{
    const auto it = controlNames().constFind(key.toCaseFolded());
    if (it == controlNames().constEnd())
        return;
    ProgramState& st = state();
    st.setSetting(*it, value);
    if (*it == QLatin1String(keys::MonService))
        st.MonService = value;
    else if (*it == QLatin1String(keys::Utilisateur))
        st.Utilisateur = value;
}

void setIntSpecial(const QString& key, const QString& value)
{
    int n = 0;
    if (!readInt16(value, &n))
        return;
    state().setSetting(key, QString::number(n));
    if (key == QLatin1String(keys::DebugMode))
        state().DebugMode = n;
}

QString frameValue(const FrameKey& k)
{
    const ProgramState& st = state();
    QString v;
    if (k.key == QLatin1String(keys::MonService))
        v = st.MonService;
    else if (k.key == QLatin1String(keys::Utilisateur))
        v = st.Utilisateur;
    else
        v = st.setting(k.key);
    if (k.checkBox && v.isEmpty())
        v = QStringLiteral("0");
    return v;
}

void appendLine(QString& text, const QString& key, const QString& value)
{
    text += key;
    text += QLatin1Char('=');
    text += QString(value).replace(kCrLf, kSection);
    text += kCrLf;
}

// The user's row writes a double quote as a space, but not inside a secret: a password is
// sealed (its stored form holds no quote) and must come back exactly, or the user could no
// longer log in after a restart.
void blankQuotesOutsideSecrets(QString& text)
{
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(kCrLf, start);
        if (end < 0)
            end = text.size();
        const qsizetype eq = text.indexOf(QLatin1Char('='), start);
        const bool secret = eq > start && eq < end
                            && (isWholeSecret(text.sliced(start, eq - start))
                                || isConnectionSecret(text.sliced(start, eq - start)));
        if (!secret)
            for (qsizetype i = start; i < end; ++i)
                if (text[i] == QLatin1Char('"'))
                    text[i] = QLatin1Char(' ');
        start = end + kCrLf.size();
    }
}

QString intSpecialText(const QString& key)
{
    return QString::number(state().settingInt(key, 0));
}

QString joinedList(const QString& field)
{
    return state().field(field).toStringList().join(kTripleSep);
}

QString& baseline(RowKind row) { return row == RowKind::Shared ? DerniersParametresPublic() : DerniersParametresPerso(); }

// The text that goes to the row: ours for the keys this save changed, the row's current value
// for the others, then the row's lines we never knew; secrets in the protected form.
QString mergedText(RowKind row, const QString& ours, const QString& current, const QSet<QString>& reprises = {})
{
    const QHash<QString, QString>& before = known(row);
    QHash<QString, QString> rowValues;
    QStringList rowOrder;
    for (const Line& l : splitLines(current)) {
        if (!rowValues.contains(l.key))
            rowOrder.push_back(l.key);
        rowValues.insert(l.key, l.value);
    }
    QString out;
    out.reserve(ours.size() + 256);
    QSet<QString> written;
    const QList<QStringView> ourLines = QStringView(ours).split(kCrLf);
    for (qsizetype i = 0; i < ourLines.size(); ++i) {
        const QStringView l = ourLines[i];
        const qsizetype eq = l.indexOf(QLatin1Char('='));
        if (eq < 0) {
            // Our text keeps its empty line before the Google block.
            if (l.isEmpty() && i + 1 < ourLines.size())
                out += kCrLf;
            continue;
        }
        const QString key = l.left(eq).toString();
        const QString value = l.mid(eq + 1).toString();
        written.insert(key);
        const auto rowIt = rowValues.constFind(key);
        const auto beforeIt = before.constFind(key);
        // A key whose other copy's value the user took counts as unchanged here.
        const bool unchanged = (beforeIt != before.constEnd() && *beforeIt == value) || reprises.contains(key);
        const auto posteIt = row == RowKind::User ? valeursDuPoste().constFind(key) : valeursDuPoste().constEnd();
        if (posteIt != valeursDuPoste().constEnd() && *posteIt == value) {
            // This workstation's own value never reaches the row the others read.
            if (rowIt != rowValues.constEnd()) {
                out += key;
                out += QLatin1Char('=');
                out += sealed(key, *rowIt, row);
                out += kCrLf;
            }
            continue;
        }
        QString stored;
        if (unchanged && rowIt != rowValues.constEnd()) {
            stored = sealed(key, *rowIt, row);
        } else if (rowIt != rowValues.constEnd() && (isWholeSecret(key) || isConnectionSecret(key))
                   && clearValue(key, *rowIt) == value && *rowIt != value) {
            stored = *rowIt;  // same secret already sealed: the row need not change
        } else {
            stored = protectedValue(key, value, row);
        }
        out += key;
        out += QLatin1Char('=');
        out += stored;
        out += kCrLf;
    }
    // Lines of the row that neither this text nor the last load knew: written by another
    // copy meanwhile, kept. Keys this save dropped (in the last load, not in our text) go.
    for (const QString& key : rowOrder) {
        if (written.contains(key) || before.contains(key))
            continue;
        const QString stored = sealed(key, rowValues.value(key), row);
        out += key;
        out += QLatin1Char('=');
        out += stored;
        out += kCrLf;
    }
    if (row == RowKind::User)
        blankQuotesOutsideSecrets(out);
    return out;
}

// A setting as the settings window captions it (the caption beside its field, or its box's),
// else its key.
QString libelleParametre(const QString& key)
{
    for (const SettingControl& c : settingControls()) {
        if (cleDeclaree(c) != key)
            continue;
        const QString legende = legendeDeclaree(c.nom.text());
        if (legende != c.nom.text())
            return legende;
        if (estCase(c) && *c.texte)
            return QString::fromUtf8(c.texte);
    }
    return key;
}

// The keys this save changed whose value in the row another copy changed too since this one
// read it (and not to this one's value): the question put to the user. Secrets are not shown.
QList<ConflitColonne> conflitsLigne(RowKind row, const QString& ours, const QString& current)
{
    const QHash<QString, QString>& before = known(row);
    QHash<QString, QString> rowValues;
    for (const Line& l : splitLines(current))
        rowValues.insert(l.key, l.value);
    QList<ConflitColonne> out;
    for (const Line& l : splitLines(ours)) {
        const auto b = before.constFind(l.key);
        if (b == before.constEnd() || *b == l.value)
            continue;
        if (row == RowKind::User) {
            const auto poste = valeursDuPoste().constFind(l.key);
            if (poste != valeursDuPoste().constEnd() && *poste == l.value)
                continue;
        }
        const auto r = rowValues.constFind(l.key);
        if (r == rowValues.constEnd())
            continue;
        const QString autre = clearValue(l.key, *r);
        if (autre == *b || autre == l.value)
            continue;
        const bool secret = isWholeSecret(l.key) || isConnectionSecret(l.key);
        const auto montre = [secret](QString v) {
            return secret ? QStringLiteral("(masqué)") : v.replace(kSection, QStringLiteral(" "));
        };
        out.append({l.key, libelleParametre(l.key), montre(autre), montre(l.value)});
    }
    return out;
}

QStringList& reprisesDernierEnregistrement()
{
    static QStringList cles;
    return cles;
}

void rememberValues(RowKind row, const QString& clearText)
{
    QHash<QString, QString>& k = known(row);
    k.clear();
    for (const Line& l : splitLines(clearText))
        k.insert(l.key, l.value);
}

}

const QList<FrameKey>& publicKeys()
{
    static const QList<FrameKey> keys = cadre(Rangement::Commun);
    return keys;
}

const QList<FrameKey>& persoKeys()
{
    static const QList<FrameKey> keys = cadre(Rangement::Personnel);
    return keys;
}

void initialiserParametres()
{
    ProgramState& st = state();
    for (const QList<FrameKey>* list : {&publicKeys(), &persoKeys()})
        for (const FrameKey& k : *list)
            if (!st.hasSetting(k.key) && k.key != QLatin1String(keys::Utilisateur) && k.key != QLatin1String(keys::MonService))
                st.setSetting(k.key, k.defaultValue);
}

void lireParametresLigne(const QString& texte, RowKind ligne)
{
    for (const Line& l : splitLines(texte)) {
        QString value = clearValue(l.key, l.value);
        known(ligne).insert(l.key, value);
        // A password comes back exactly: a "§" typed in it is a character, not a break.
        if (!isWholeSecret(l.key))
            value.replace(kSection, kCrLf);
        if (ligne == RowKind::User) {
            AppliquerParametre(l.key, value);
        } else if (kSharedSpecials.contains(l.key)) {
            setIntSpecial(l.key, value);
        } else if (!kUserIntSpecials.contains(l.key) && !kUserTextSpecials.contains(l.key)
                   && l.key != QLatin1String(keys::ModePDF) && l.key != QLatin1String(keys::ListeAgenda)
                   && l.key != QLatin1String(keys::ListeAgendasIds) && l.key != QLatin1String(keys::GTokenAccess)) {
            setControl(l.key, value);
        }
    }
}

void AppliquerParametre(const QString& cle, const QString& valeur)
{
    ProgramState& st = state();
    if (kUserIntSpecials.contains(cle)) {
        setIntSpecial(cle, valeur);
    } else if (cle == QLatin1String(keys::ModePDF)) {
        setIntSpecial(cle, valeur);
        st.setField(fields::Principale::ModePDFCourant, st.settingInt(cle));
    } else if (kUserTextSpecials.contains(cle)) {
        st.setSetting(cle, valeur);
    } else if (cle == QLatin1String(keys::ListeAgenda) || cle == QLatin1String(keys::ListeAgendasIds)) {
        if (valeur.isEmpty())
            return;
        const QString field = QStringLiteral("Google.") + cle;
        QStringList list = st.field(field).toStringList();
        list += valeur.split(kTripleSep);
        st.setField(field, list);
    } else if (cle == QLatin1String(keys::GTokenAccess)) {
        const QStringList pieces = valeur.split(kTripleSep);
        for (qsizetype i = 0; i < pieces.size() && i < kTokenFields.size(); ++i)
            st.setField(kTokenFields[i], pieces[i]);
    } else if (cle == QLatin1String(keys::CVMAJOK) || cle == QLatin1String(keys::ServicepourCV)) {
        // Shared settings only: a user's row cannot change them.
    } else {
        setControl(cle, valeur);
    }
}

QString lignesCadre(RowKind ligne)
{
    QString text;
    for (const FrameKey& k : ligne == RowKind::Shared ? publicKeys() : persoKeys())
        appendLine(text, k.key, frameValue(k));
    return text;
}

QString texteParametres(RowKind ligne)
{
    const ProgramState& st = state();
    QString text = lignesCadre(ligne);
    if (ligne == RowKind::Shared) {
        for (const QString& k : kSharedSpecials)
            appendLine(text, k, intSpecialText(k));
        return text;
    }
    for (const char* k : {keys::EnvoiDirectOutlook, keys::Pop3SSL, keys::Pagination, keys::TousAO, keys::DebugMode})
        appendLine(text, k, intSpecialText(k));
    appendLine(text, keys::MonNom, readSetting(keys::MonNom));
    appendLine(text, keys::MonPrenom, readSetting(keys::MonPrenom));
    for (const char* k : {keys::EvtAnalSem, keys::MailCheckStart, keys::CalendrierMasquePourAutrui})
        appendLine(text, k, intSpecialText(k));
    appendLine(text, keys::CompteOutlook, readSetting(keys::CompteOutlook));
    if (!readSetting(keys::GoogleUsername).isEmpty()
        && !st.fieldText(fields::Google::AccessToken).isEmpty()) {
        text += kCrLf;
        for (const char* k : {keys::GoogleUsername, keys::GoogleAgenda, keys::AgendaId})
            appendLine(text, k, st.setting(k));
        appendLine(text, keys::ListeAgenda, joinedList(fields::Google::ListeAgenda));
        appendLine(text, keys::ListeAgendasIds, joinedList(fields::Google::ListeAgendasIds));
        QStringList token;
        for (const QString& f : kTokenFields)
            token += st.fieldText(f);
        appendLine(text, keys::GTokenAccess, token.join(kTripleSep));
    }
    appendLine(text, keys::ModePDF, intSpecialText(keys::ModePDF));
    appendLine(text, keys::TriCVDef, readSetting(keys::TriCVDef));
    blankQuotesOutsideSecrets(text);
    return text;
}

QString& DerniersParametresPublic()
{
    static QString text;
    return text;
}

QString& DerniersParametresPerso()
{
    static QString text;
    return text;
}

void initialiserReferences()
{
    DerniersParametresPublic() = lignesCadre(RowKind::Shared);
    DerniersParametresPerso() = lignesCadre(RowKind::User);
    // A key the rows did not hold (a first start, a key added since) starts from the value this
    // copy begins with: a save that leaves it so keeps what another workstation wrote there.
    for (RowKind row : {RowKind::Shared, RowKind::User}) {
        QHash<QString, QString>& k = known(row);
        for (const Line& l : splitLines(texteParametres(row)))
            if (!k.contains(l.key))
                k.insert(l.key, l.value);
    }
}

void ParametreDuPoste(const QString& cle, const QString& valeur)
{
    valeursDuPoste().insert(cle, valeur);
    state().setSetting(cle, valeur);
}

void reinitialiserParametres()
{
    valeursDuPoste().clear();
    DerniersParametresPublic().clear();
    DerniersParametresPerso().clear();
    known(RowKind::Shared).clear();
    known(RowKind::User).clear();
}

namespace {

// When the look at the other workstations last took the shared row, for the user's action
// under way.
QElapsedTimer& lignePartageeReprise()
{
    static QElapsedTimer t;
    return t;
}

}

void noterLignePartageeReprise()
{
    lignePartageeReprise().start();
}

void relireParametresPartages()
{
    ProgramState& st = state();
    if (st.Terminer)
        return;
    // The user's action that leads here was looked at just before: the row is as it read it.
    if (lignePartageeReprise().isValid() && lignePartageeReprise().elapsed() < kLignePartageeFraicheMs)
        return;
    Database db = OuvrirBase();
    if (!db)
        return;
    const QVariant texte = db.scalar(QStringLiteral("Select Parametres from Utilisateurs where UserName = ?"),
                                     {QStringLiteral("Systeme")});
    if (texte.isValid())
        reprendreLigne(RowKind::Shared, texte.toString());
}

QStringList reprendreLigne(RowKind ligne, const QString& texte, const QStringList& seulement)
{
    QHash<QString, QString> ici;
    for (const Line& l : splitLines(texteParametres(ligne)))
        ici.insert(l.key, l.value);
    // The baseline is the frame as loaded, or the whole text as last written.
    const bool cadreAJour = baseline(ligne) == lignesCadre(ligne);
    const bool texteAJour = baseline(ligne) == texteParametres(ligne);
    const QHash<QString, QString>& connu = known(ligne);
    QString repris;
    QStringList cles;
    for (const Line& l : splitLines(texte)) {
        if (!seulement.isEmpty() && !seulement.contains(l.key))
            continue;
        const QString valeur = clearValue(l.key, l.value);
        // Only what this copy read or wrote can be told changed elsewhere.
        const auto c = connu.constFind(l.key);
        if (c == connu.constEnd() || *c == valeur)
            continue;
        // A key changed here since: this copy's value stands until its save asks.
        const auto h = ici.constFind(l.key);
        if (h != ici.constEnd() && *h != *c)
            continue;
        repris += l.key;
        repris += QLatin1Char('=');
        repris += l.value;
        repris += kCrLf;
        cles += l.key;
    }
    if (repris.isEmpty())
        return cles;
    lireParametresLigne(repris, ligne);
    if (cadreAJour)
        baseline(ligne) = lignesCadre(ligne);
    else if (texteAJour)
        baseline(ligne) = texteParametres(ligne);
    return cles;
}

QString nomUtilisateurWindows()
{
    const QString name = state().UserName.isEmpty() ? platform::loginName() : state().UserName;
    return QString(name).replace(QLatin1Char('\''), QLatin1Char(' '));
}

QString nomOrdinateur()
{
    return state().ComputerName.isEmpty() ? platform::hostName() : state().ComputerName;
}

const QStringList& parametresRepris() { return reprisesDernierEnregistrement(); }

bool EnregistrerParametres()
{
    ProgramState& st = state();
    reprisesDernierEnregistrement().clear();
    if (st.Terminer)
        return false;
    const QString s = texteParametres(RowKind::Shared);
    const QString p = texteParametres(RowKind::User);
    const bool sharedChanged = s != DerniersParametresPublic();
    const bool userChanged = p != DerniersParametresPerso();
    const bool visible = st.fieldOn(fields::Principale::Visible);
    if (sharedChanged || userChanged) {
        Database db = OuvrirBase();
        if (!db)
            return false;
        const QString where[2] = {QStringLiteral(" where UserName = ?"),
                                  QStringLiteral(" where UserName = ? and ComputerName = ?")};
        auto fail = [&](const DbError& e) {
            if (visible)
                AfficherInfo(e.description);
            if (visible && !st.Terminer)
                AfficherMessage(QString::fromUtf8("Problème lors de l'enregistrement des paramètres"), 0);
        };
        struct Ecriture {
            RowKind row;
            QString ours;
            QVariantList who;
            QSet<QString> reprises;
            QString current;
        };
        QList<Ecriture> ecritures;
        if (sharedChanged) {
            const int entries = st.field(fields::Principale::ListeUtilisateurs).toStringList().size();
            if (!readSetting(keys::RaisonSociale).isEmpty()
                || !readSetting(keys::EmailSociete).isEmpty() || entries <= 2)
                ecritures.append({RowKind::Shared, s, {QStringLiteral("Systeme")}, {}, {}});
        }
        if (userChanged)
            ecritures.append({RowKind::User, p, {nomUtilisateurWindows(), nomOrdinateur()}, {}, {}});
        auto lireLigne = [&](Ecriture& e) -> bool {
            Recordset rs = db.openRecordset(QStringLiteral("Select Parametres from Utilisateurs")
                                                + where[e.row == RowKind::Shared ? 0 : 1],
                                            e.who, ReadOnly);
            if (!rs.isOpen())
                return false;
            e.current = rs.Eof() ? QString() : rs.text(QStringLiteral("Parametres"));
            rs.Close();
            return true;
        };
        // A key another copy changed too since this one read it is asked about (in a run with
        // windows; a run without nobody answers and the row's value stays). The questions come
        // before the writes, so no workstation waits on this one's answer.
        for (Ecriture& e : ecritures) {
            if (!lireLigne(e)) {
                fail(db.lastError());
                db.close();
                return false;
            }
            const QList<ConflitColonne> conflits = conflitsLigne(e.row, e.ours, e.current);
            if (!conflits.isEmpty()
                && !garderMesValeurs(conflits, QStringLiteral("depuis son chargement sur ce poste"), QStringLiteral("Le paramètre")))
                for (const ConflitColonne& c : conflits)
                    e.reprises.insert(c.colonne);
        }
        // Both rows of one save in one transaction: a save cut short leaves the shared and the
        // personal values of the same save, never one save's shared row beside another's own.
        // Run again whole when the base took it back (another workstation's save at once).
        auto ecrireLignes = [&](Database&, int) {
            bool ok = true;
            for (qsizetype i = 0; ok && i < ecritures.size(); ++i) {
                Ecriture& e = ecritures[i];
                // Read again under the transaction: what another copy wrote since the question is kept.
                ok = lireLigne(e);
                if (!ok)
                    break;
                const QString merged = mergedText(e.row, e.ours, e.current, e.reprises);
                if (e.row == RowKind::Shared) {
                    if (merged != e.current)
                        ok = db.execute(QStringLiteral("Update Utilisateurs set Parametres = ?") + where[0],
                                        {merged, e.who[0]});
                } else if (merged != e.current) {
                    ok = db.execute(QStringLiteral("Update Utilisateurs set Parametres = ?, DateConnexion = ?") + where[1],
                                    {merged, Clock::now(), e.who[0], e.who[1]});
                } else {
                    // The personal text is saved even when the row already holds it (the first save
                    // after a load): the connection time is recorded all the same.
                    ok = db.execute(QStringLiteral("Update Utilisateurs set DateConnexion = ?") + where[1],
                                    {Clock::now(), e.who[0], e.who[1]});
                }
            }
            return ok;
        };
        if (!ecritures.isEmpty()) {
            const IssueTransaction issue = executerTransaction(db, ecrireLignes);
            if (!issue.ok) {
                fail(issue.erreur);
                db.close();
                return false;
            }
        }
        db.close();
        for (const Ecriture& e : ecritures) {
            if (e.reprises.isEmpty()) {
                baseline(e.row) = e.ours;
                rememberValues(e.row, e.ours);
                continue;
            }
            // The program takes the row's values of those keys, and stands for them.
            QString lignes;
            for (const Line& l : splitLines(e.current))
                if (e.reprises.contains(l.key))
                    appendLine(lignes, l.key, l.value);
            lireParametresLigne(lignes, e.row);
            const QString texte = texteParametres(e.row);
            baseline(e.row) = texte;
            rememberValues(e.row, texte);
            reprisesDernierEnregistrement() << QStringList(e.reprises.begin(), e.reprises.end());
        }
    }
    if (visible)
        AfficherInfo(QString());
    return true;
}

}
