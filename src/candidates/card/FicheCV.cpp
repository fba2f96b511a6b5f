#include "candidates/card/FicheCV.h"

#include "candidates/card/DrapeauxCV.h"
#include "candidates/card/EditionCV.h"
#include "cvanalysis/NormaliserTermes.h"
#include "cvanalysis/TermesCV.h"
#include "database/ColonnesCV.h"
#include "database/SharedDatabase.h"
#include "documents/Pays.h"
#include "shared/CandidateInfo.h"
#include "shared/Ages.h"
#include "shared/Clock.h"
#include "shared/FormCVFields.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/TextForms.h"
#include "users/Rights.h"

#include <QDateTime>
#include <QRegularExpression>
#include <cmath>

namespace orv {

namespace fiche_cv {

const QStringList& champsEnregistrement()
{
    static const QStringList c = [] {
        QStringList l;
        for (const cv::ColonneCV& col : cv::colonnesCV())
            l << QString::fromLatin1(col.nom);
        return l;
    }();
    return c;
}

const QStringList& champsPanneau()
{
    static const QStringList c = cv::colonnesSelon(&cv::ColonneCV::panneau);
    return c;
}

}  // namespace fiche_cv

using namespace fiche_cv;

namespace {


// A column as the card shows it: dates in the French short form (with the time when it has
// one), numbers without decimals when whole, Null as an empty text.
QString texteColonne(const Recordset& rs, int i)
{
    const QVariant v = rs.value(i);
    if (v.isNull() || !v.isValid())
        return QString();
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime d = v.toDateTime();
        if (d.time() == QTime(0, 0))
            return d.toString(QStringLiteral("dd/MM/yyyy"));
        return d.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    if (v.typeId() == QMetaType::Double) {
        const double x = v.toDouble();
        if (x == std::floor(x) && std::abs(x) < 1e15)
            return QString::number(static_cast<qint64>(x));
    }
    return v.toString();
}

// Whether the note field, under this caption, takes the latest event of the company.
bool free4DepuisEvenement(const QString& libelle)
{
    const QString lib = libelle.toUpper();
    return lib.startsWith(QLatin1String("COMM")) || lib.startsWith(QLatin1String("REM"));
}

// The CV row and, in the same statement, what the display shows beside it: the candidate's
// contact, the address of her company (the contact's when she has a contact, else the row's),
// its latest event when the note field takes it, and the vacancies she is linked to. Each
// joined table gives at most one row (by key), so the statement gives the CV row once. Written
// for both engines alike.
QString ligneEtAnnexes(bool avecEvenement)
{
    const QString soc = QStringLiteral("case when Ct.Num is null then coalesce(CV.NumSoc, 0) else coalesce(Ct.NumSoc, 0) end");
    QString sql = QStringLiteral(
        "Select CV.*, Ct.Num as Annexe_Contact, Ct.NumSoc as Annexe_ContactSoc, Ct.Email as Annexe_Email, "
        "Ct.Telephone as Annexe_Telephone, Ct.Mobile as Annexe_Mobile, So.Num as Annexe_Societe, "
        "So.Adresse1 as Annexe_Adresse1, So.Adresse2 as Annexe_Adresse2, So.CP as Annexe_CP, So.Ville as Annexe_Ville, "
        "So.Telephone as Annexe_SocTelephone, So.Email as Annexe_SocEmail, "
        "(select group_concat(distinct Li.NumAO) from CVAO Li where Li.NumCV = CV.Num) as Annexe_Offres");
    if (avecEvenement)
        sql += QStringLiteral(", Ev.Num as Annexe_Evenement, Ev.DateEvenement as Annexe_DateEvenement, Ev.Detail as Annexe_Detail");
    sql += QStringLiteral(" from CV left join Contacts Ct on Ct.Num = CV.NumContact left join Societes So on So.Num = ") + soc;
    if (avecEvenement)
        sql += QStringLiteral(" left join Evenements Ev on Ev.Num = (select E.Num from Evenements E where E.NumSoc = ") + soc
               + QStringLiteral(" order by E.DateEvenement desc limit 1)");
    return sql + QStringLiteral(" where CV.Num = ?");
}

struct Annexes {
    bool lues = false;
    bool contact = false;
    QString numSocContact;
    CoordonneesLues coordonnees;
    bool evenement = false;
    QString dateEvenement;
    QString detailEvenement;
    bool offresLues = false;
    QList<qint64> offres;
};

Annexes lireAnnexesDeLaLigne(const Recordset& rs, bool avecEvenement)
{
    Annexes a;
    a.lues = true;
    const auto texte = [&rs](const char* c) { return rs.text(QString::fromLatin1(c)); };
    CoordonneesLues& l = a.coordonnees;
    a.contact = !rs.isNull(QStringLiteral("Annexe_Contact"));
    l.contact = a.contact;
    a.numSocContact = texte("Annexe_ContactSoc");
    l.emailContact = texte("Annexe_Email");
    l.telephoneContact = texte("Annexe_Telephone");
    l.mobileContact = texte("Annexe_Mobile");
    l.societe = !rs.isNull(QStringLiteral("Annexe_Societe"));
    l.adresse1 = texte("Annexe_Adresse1");
    l.adresse2 = texte("Annexe_Adresse2");
    l.cp = texte("Annexe_CP");
    l.ville = texte("Annexe_Ville");
    l.telephone = texte("Annexe_SocTelephone");
    l.email = texte("Annexe_SocEmail");
    if (avecEvenement && !rs.isNull(QStringLiteral("Annexe_Evenement"))) {
        a.evenement = true;
        a.dateEvenement = texteColonne(rs, rs.fieldIndex(QStringLiteral("Annexe_DateEvenement"))).left(10);
        a.detailEvenement = texte("Annexe_Detail");
    }
    // A server cuts such a list at its group_concat_max_len (1024 bytes on MySQL): a list
    // that long is read on its own.
    const QString offres = texte("Annexe_Offres");
    if (offres.size() < 1000) {
        a.offresLues = true;
        for (const QString& o : offres.split(QLatin1Char(','), Qt::SkipEmptyParts))
            a.offres << o.trimmed().toLongLong();
    }
    return a;
}

QString entier(double v)
{
    if (v == std::floor(v) && std::abs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("0+$")));
}

}  // namespace

QString intituleEntete(const QString& fonction)
{
    // Mode 2 only normalises and re-cases; when the expansion gives the same text, there was
    // nothing to spell out and the normal form would only have lost the title's own spelling.
    const QString developpe = AbregerIntitule(fonction, 1);
    return developpe == AbregerIntitule(fonction, 2) ? fonction.trimmed() : developpe;
}

QString situationAffichee(const QString& code)
{
    const QString libelle = EditionCV::libelleSituation(code.trimmed());
    return libelle.isEmpty() ? code : libelle;
}

QString formeAffichagePretentions(const QString& stocke)
{
    const double v = leadingValue(stocke);
    QString t = stocke;
    if (v > 0 && std::fmod(v, 1000.0) == 0.0)
        t = entier(v / 1000) + QStringLiteral(" K€");
    else if (v > 150 && v < 1000)
        t = entier(v) + QStringLiteral(" €/J");
    if (t == QLatin1String("0"))
        t.clear();
    return t;
}

qint64 valeurPretentions(const QString& texte)
{
    QString t = texte;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = leadingValue(t);
    QString sansBlancs = t;
    sansBlancs.remove(QRegularExpression(QStringLiteral("[\\s]")));
    double r = v;
    if (sansBlancs.contains(QStringLiteral("K€"), Qt::CaseInsensitive))
        r = v * 1000;
    return static_cast<qint64>(std::llround(r));
}

FicheCV::FicheCV()
{
    for (const QString& c : champsEnregistrement())
        champs_.insert(c, QString());
    champs_.insert(QStringLiteral("Email"), QString());
    champs_.insert(QStringLiteral("Mobile"), QString());
}

void FicheCV::setChamp(const QString& nom, const QString& texte)
{
    champs_.insert(nom, texte);
    state().setField(QStringLiteral("FormCV.") + nom, texte);
}

qint64 FicheCV::num() const
{
    return static_cast<qint64>(leadingValue(champ(QStringLiteral("Num"))));
}

bool FicheCV::relireStatut()
{
    if (num() <= 0)
        return false;
    Database db = base_ ? base_() : OuvrirBase();
    if (!db)
        return false;
    const QVariant lu = db.scalar(QStringLiteral("Select StatutCV from CV where Num = ?"), {num()});
    // A row gone meanwhile leaves the card as it was shown.
    if (!lu.isValid())
        return false;
    const QString statut = lu.toString();
    if (statut == champ(QStringLiteral("StatutCV")))
        return false;
    setChamp(QStringLiteral("StatutCV"), statut);
    LargeurStatut = 80 * static_cast<int>(statut.size()) + 50;
    return true;
}

QString FicheCV::texteInstantane() const
{
    // Each field closed by a separator: the save reads the fields back from the snapshot.
    QString s;
    for (const QString& c : champsPanneau()) {
        s += champ(c);
        s += QChar(0x1f);
    }
    return s;
}

void FicheCV::ViderFicheCV()
{
    for (int i = 0; i < 4; ++i) {
        Identite[i].clear();
        LibLangue[i].clear();
        Drapeau[i].clear();
    }
    for (int i = 0; i < 2; ++i) {
        LibDiplome[i].clear();
        LibSecteur[i].clear();
    }
    // The identity and record fields and the panel; the name, company and contact fields
    // too, so that nothing of the candidate stays on a card that shows none.
    for (auto it = champs_.begin(); it != champs_.end(); ++it)
        setChamp(it.key(), QString());
    PretentionsStockees.clear();
    PretentionsAffichees.clear();
    // The bars and the slider drawn from those fields go with them: as empty fields give.
    BarreSecteur[0] = BarreSecteur[1] = 0;
    Image6Top = kHautCurseurEtudeVide;
    CadreEtude = 0;
    CadreExp = 0;
}

void FicheCV::lireLigneCV(Recordset& cv)
{
    const int n = cv.fieldCount();
    for (int i = 0; i < n; ++i) {
        const QString nom = cv.fieldName(i);
        // Columns are matched to fields without regard to case.
        for (const QString& c : champsEnregistrement())
            if (c.compare(nom, Qt::CaseInsensitive) == 0) {
                setChamp(c, texteColonne(cv, i));
                break;
            }
    }
}

void FicheCV::reconstruireSection8(const QMap<QString, QString>& l)
{
    while (SectionsCV.size() < 9)
        SectionsCV << QString();
    static const char* titres[] = {"Compétences", "Expérience", "Etudes", "Langues", "Objectifs", "Divers"};
    QString t = l.value(QStringLiteral("Prenom")) + u' ' + l.value(QStringLiteral("Nom")) + kCrLf
                + l.value(QStringLiteral("Fonction")) + kCrLf;
    for (int k = 0; k < 6; ++k) {
        t += QString::fromUtf8(titres[k]) + kCrLf + SectionsCV[k + 1];
        if (k < 5)
            t += kCrLf;
    }
    SectionsCV[8] = t;
}

void FicheCV::remplirFree4(Database& db)
{
    if (!free4DepuisEvenement(libelleFree4) || !champ(QStringLiteral("Free4")).isEmpty())
        return;
    const qint64 numSoc = static_cast<qint64>(leadingValue(champ(QStringLiteral("NumSoc"))));
    Recordset rs = db.openRecordset(
        QStringLiteral("Select DateEvenement,Detail from Evenements where NumSoc = ? order by DateEvenement desc"), {numSoc});
    if (!rs.isOpen() || rs.Eof())
        return;
    const QString date = texteColonne(rs, 0).left(10);
    setChamp(QStringLiteral("Free4"), date + QStringLiteral(" : ") + rs.text(QStringLiteral("Detail")));
}

ResultatAffichage FicheCV::AfficherItem(qint64 n)
{
    ResultatAffichage r;
    ProgramState& s = state();
    // Showing a candidate reads: a server that stopped answering is told as what could not be
    // read, never as typing that was not saved (nothing may have been typed).
    const LectureServeur lecture(QStringLiteral("la fiche demandée n'a pas pu être lue ; la carte garde le candidat "
                                                "qu'elle montrait."));
    // The row is read before anything of the card changes: a base that cannot be read (a
    // server that stopped answering, a base file replaced under the program) leaves the card
    // as it was, and is no candidate deleted elsewhere.
    Database db = base_ ? base_() : OuvrirBase();
    Recordset cv;
    const bool avecFree4 = free4DepuisEvenement(libelleFree4);
    if (db)
        cv = db.openRecordset(ligneEtAnnexes(avecFree4), {n}, ReadOnly, StatementForm::Native);
    if (!db || !cv.isOpen()) {
        const DbError err = cv.error().isError() ? cv.error() : db ? db.lastError() : DbError();
        if (db && !notePerteServeur(err))
            AfficherMessage(QStringLiteral("La fiche du candidat n'a pas pu être lue : ") + err.description, 0);
        r.issue = ResultatAffichage::Issue::Illisible;
        return r;
    }
    // 4. Words to highlight: the search words replace a sector highlight.
    const QString couleur = s.fieldText(ChampCouleurRecherche);
    if (!rechercheCV.isEmpty() || couleur == CouleurSecteur1 || couleur == CouleurSecteur2)
        s.setField(fields::FormCV::MotsEnGras, NormaliserTermes(rechercheCV, false));
    // 5.
    LibDiplome[0].clear();
    LibDiplome[1].clear();
    setChamp(QStringLiteral("Mobile"), QString());
    Image10 = false;
    for (int i = 0; i <= 4; ++i)
        Bouton[i] = false;

    const bool trouve = !cv.Eof();
    // What the same statement read beside the row: the next steps ask the base no more.
    Annexes annexes;
    if (trouve)
        annexes = lireAnnexesDeLaLigne(cv, avecFree4);
    QMap<QString, QString> ligne;
    QString cpLigne;
    bool ligneLue = false;
    if (!trouve) {
        // 7. Deleted elsewhere: the trees are rebuilt, the card keeps what it showed.
        r.issue = ResultatAffichage::Issue::Absent;
    } else {
        // 8. Visibility.
        const QString proprietaire = cv.text(QStringLiteral("Utilisateur"));
        if (ADroit(16) && !PeutVoir(proprietaire)) {
            AfficherMessage(QStringLiteral("Vous ne pouvez pas consulter ce CV géré par ") + proprietaire, 0);
            r.issue = ResultatAffichage::Issue::Refuse;
            return r;
        }
        // 9. Recently consulted, cut after a "," so that every number stays whole.
        if (DerniersCVConsultes.size() > 1000) {
            const qsizetype p = DerniersCVConsultes.indexOf(QLatin1Char(','), 499);
            DerniersCVConsultes = p < 0 ? QString() : DerniersCVConsultes.mid(p + 1);
        }
        DerniersCVConsultes += QString::number(cv.toLong(QStringLiteral("Num"))) + QLatin1Char(',');
        // 10 - 12.
        ligneLue = true;
        cpLigne = cv.text(QStringLiteral("CP"));
        s.setField(ChampStatutCVec, cv.text(QStringLiteral("StatutCV")));
        Identite[1] = intituleEntete(cv.text(QStringLiteral("Fonction")));
        lireLigneCV(cv);
        for (const QString& c : champsEnregistrement())
            ligne.insert(c, champ(c));
        Label2 = champ(QStringLiteral("NomFichier")).contains(QLatin1String(".pdf"));
        s.setField(fields::Principale::NumSoc, champ(QStringLiteral("NumSoc")));
        // 13.
        LargeurStatut = 80 * static_cast<int>(champ(QStringLiteral("StatutCV")).size()) + 50;
        // 14. The claim: its display form, the stored value kept apart.
        PretentionsStockees = champ(QStringLiteral("Pretentions"));
        PretentionsAffichees = formeAffichagePretentions(PretentionsStockees);
        setChamp(QStringLiteral("Pretentions"), PretentionsAffichees);
        // 15.
        AutresInfosInitiales = texteInstantane();
        AutresInfosStockees.clear();
        for (const QString& c : champsPanneau())
            AutresInfosStockees.insert(c, cv.value(c));
        // 16 - 18.
        calculerJauges(cv);
    }
    cv.Close();

    // 19 - 20.
    SectionsCV = champ(QStringLiteral("ContenuCV")).split(QLatin1Char('|'));
    if (champ(QStringLiteral("ContenuCV")).isEmpty()) {
        if (r.issue == ResultatAffichage::Issue::Affiche)
            r.issue = ResultatAffichage::Issue::SansContenu;
        placerFree4();
        return r;
    }
    while (SectionsCV.size() < 9)
        SectionsCV << QString();
    // 21.
    if (SectionsCV[8].isEmpty() && ligneLue)
        reconstruireSection8(ligne);
    // 22.
    LibDiplome[0] = ExtraireDiplome(SectionsCV[3] + u' ' + SectionsCV[8]);
    Image10 = true;
    // 23. The company comes from the contact when it has one.
    if (annexes.lues) {
        if (annexes.contact)
            setChamp(QStringLiteral("NumSoc"), annexes.numSocContact);
    } else if (db) {
        Recordset c = db.openRecordset(QStringLiteral("Select NumSoc from Contacts where Num = ?"),
                                       {static_cast<qint64>(leadingValue(champ(QStringLiteral("NumContact"))))});
        if (c.isOpen() && !c.Eof())
            setChamp(QStringLiteral("NumSoc"), c.text(QStringLiteral("NumSoc")));
    }
    // 24. Flags.
    const QList<PlaceDrapeau> places = AfficherDrapeaux(SectionsCV[4], champ(QStringLiteral("ContenuCV")));
    for (int i = 0; i < 4; ++i) {
        Drapeau[i] = i < places.size() ? places[i].image : QString();
        LibLangue[i] = i < places.size() ? places[i].legende : QString();
    }
    // 25. First view.
    const QString initiale = readSetting(keys::AffichageInitialCV);
    vueInitiale = initiale == QLatin1String("Suivi")       ? VueInitiale::Suivi
                  : initiale == QLatin1String("Documents") ? VueInitiale::Documents
                                                           : VueInitiale::CV;
    // 27 - 28. The contact and the buttons.
    setChamp(QStringLiteral("Email"), QString());
    setChamp(QStringLiteral("Mobile"), QString());
    if (annexes.lues ? annexes.contact : bool(db)) {
        Recordset c;
        if (!annexes.lues)
            c = db.openRecordset(QStringLiteral("Select * from Contacts where Num = ?"),
                                 {static_cast<qint64>(leadingValue(champ(QStringLiteral("NumContact"))))});
        if (annexes.lues || (c.isOpen() && !c.Eof())) {
            setChamp(QStringLiteral("Email"), annexes.lues ? annexes.coordonnees.emailContact : c.text(QStringLiteral("Email")));
            const QString fixe = annexes.lues ? annexes.coordonnees.telephoneContact : c.text(QStringLiteral("Telephone"));
            const QString mobile = annexes.lues ? annexes.coordonnees.mobileContact : c.text(QStringLiteral("Mobile"));
            Bouton[0] = true;
            Bouton[1] = !champ(QStringLiteral("Email")).isEmpty();
            Bouton[2] = !fixe.isEmpty() || !mobile.isEmpty();
            // The SMS button when the SMS window will find the mobile the call window lists.
            Bouton[3] = !mobileDuContact(mobile, fixe).isEmpty();
            Bouton[4] = ligneLue && !cpLigne.isEmpty();
            setChamp(QStringLiteral("Mobile"), mobile);
        }
    }
    // 29. The tree node's caption.
    if (!(vacanceVisible && vacanceVisible()))
        r.texteNoeud = champ(QStringLiteral("Nom")) + u' ' + champ(QStringLiteral("Prenom")) + QStringLiteral(" - ")
                       + AbregerIntitule(champ(QStringLiteral("Fonction")), 0);
    // 30. The comment field from the latest event.
    if (annexes.lues) {
        if (avecFree4 && champ(QStringLiteral("Free4")).isEmpty() && annexes.evenement)
            setChamp(QStringLiteral("Free4"), annexes.dateEvenement + QStringLiteral(" : ") + annexes.detailEvenement);
    } else if (db) {
        remplirFree4(db);
    }
    // 31. Vacancy marks.
    if (annexes.offresLues) {
        r.vacancesLiees = annexes.offres;
    } else if (db) {
        Recordset l = db.openRecordset(QStringLiteral("select distinct NumAO from CVAO where NumCV = ?"), {num()});
        for (; l.isOpen() && !l.Eof(); l.MoveNext())
            r.vacancesLiees << l.toLong(QStringLiteral("NumAO"));
    }
    // The view's contact lines, for the company and contact the card shows.
    if (annexes.lues) {
        coordonnees = annexes.coordonnees;
        coordonneesSoc = static_cast<qint64>(leadingValue(champ(QStringLiteral("NumSoc"))));
        coordonneesContact = static_cast<qint64>(leadingValue(champ(QStringLiteral("NumContact"))));
    } else {
        coordonneesSoc = coordonneesContact = -1;
    }
    // 32 - 34.
    Frame3 = true;
    placerFree4();
    Bouton[5] = Bouton[6] = true;
    s.setField(fields::Principale::EcranEnCours, 5);
    return r;
}

void FicheCV::placerFree4()
{
    const bool long50 = champ(QStringLiteral("Free4")).size() > 50;
    Free4Gauche = long50 ? 75 : 975;
    Free4Largeur = long50 ? 2880 : 1980;
    LibelleFree4Visible = !long50;
}

void FicheCV::calculerJauges(Recordset& cv)
{
    setChamp(QStringLiteral("CPays"), cv.text(QStringLiteral("CPays")));
    Identite[2] = LibelleRegion(cv.text(QStringLiteral("CP")), cv.text(QStringLiteral("CPays")));
    LibSecteur[0] = champ(QStringLiteral("Secteur1"));
    LibSecteur[1] = champ(QStringLiteral("Secteur2"));
    BarreSecteur[0] = 20 * static_cast<int>(leadingValue(champ(QStringLiteral("Pourcent1"))));
    BarreSecteur[1] = 20 * static_cast<int>(leadingValue(champ(QStringLiteral("Pourcent2"))));
    const int niveau = static_cast<int>(leadingValue(champ(QStringLiteral("NiveauBac"))));
    Image6Top = kHautCurseurEtudeVide - niveau * 220;
    CadreEtude = niveau * 105;
    // 17 - 18. Age.
    int age = 20;
    const QVariant naissance = cv.value(QStringLiteral("DateNaissance"));
    QDate d;
    if (naissance.typeId() == QMetaType::QDateTime)
        d = naissance.toDateTime().date();
    else if (naissance.isValid() && !naissance.isNull() && EstDate(naissance.toString()))
        d = QDate::fromString(naissance.toString().left(10), QStringLiteral("dd/MM/yyyy"));
    if (d.isValid())
        age = ageRevolu(d, Clock::today());
    if (age < 20)
        age = 20;
    CadreExp = (age - 20) * 90;
    if (CadreExp > largeurAge)
        CadreExp = largeurAge - 50;
}

}
