// The candidates of a vacancy in the tree, loaded when the vacancy is expanded, and the two
// assignment lists the candidate list, the CV view and the vacancy card mark candidates by.
#include "shared/FormCVFields.h"
#include "shared/settings/KeysChamps.h"
#include "vacancies/ListeAO.h"

#include "candidates/list/ListeCV.h"
#include "cvanalysis/TermesCV.h"
#include "shared/Logs.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"

namespace orv {

namespace {

constexpr int kImageGroupeRempli = 15;
constexpr int kImageGroupePlaces = 17;
constexpr int kGrisCandidatAffiche = couleurRGB(224, 224, 224);

QString sansSautsAO(QString texte)
{
    texte.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return texte.trimmed();
}

// The link's category as a group of the setting names it: a category cut at 35 characters
// (the column's width in older bases) takes the long name of the group it begins.
QString categorieDuLien(const QString& categorie, const QString& listeGroupes)
{
    QStringList items = listeGroupes.split(QLatin1Char('|'));
    items.removeLast();
    for (const QString& item : items) {
        if (item == QLatin1String(";"))
            continue;
        const qsizetype pv = item.indexOf(QLatin1Char(';'));
        const QString nom = sansSautsAO(pv < 0 ? item : item.left(pv));
        if (nom == categorie)
            return categorie;
        if (categorie.size() == 35 && nom.size() > 35 && nom.contains(categorie))
            return nom;
    }
    return categorie;
}

}  // namespace

void ListeAO::ListeAO_Expand(const QString& cle)
{
    if (!cle.startsWith(QLatin1Char('s')) || arbre_.childCount(cle) == 0 || cle.endsWith(QStringLiteral(" Cat"))
        || e_.ListeAOOccupee)
        return;
    e_.ListeAOOccupee = true;

    for (int i = 1; i <= arbre_.count(); ++i) {
        const QString k = arbre_.keyAt(i);
        if (k != cle && arbre_.text(k).contains(QLatin1Char('(')))
            arbre_.setExpanded(k, false);
    }
    bool ok = false;
    const qint64 numAO = cle.mid(1).toLongLong(&ok);
    state().setField(fields::Principale::NumAO, QString::number(numAO));
    e_.MenuMissionXLibelle = QStringLiteral("Affecter à ") + arbre_.text(cle) + QStringLiteral(" dans ");
    e_.MenuMissionXActif = true;
    JournaliserDebug(QStringLiteral("ListeAOExpand"), QStringLiteral("numAO"), QString::number(numAO));

    Database db = base_();
    Recordset rs;
    if (db)
        rs = db.openRecordset(QStringLiteral("select CVAO.Categorie, CV.Num, CV.Nom, CV.Prenom, CV.Fonction from CVAO, CV "
                                             "where CV.Num = CVAO.NumCV and CVAO.NumAO = ? order by CV.Nom, CVAO.DateLien desc"),
                              {numAO}, ReadOnly);
    if (rs.isOpen() && !rs.Eof()) {
        arbre_.setVisible(false);
        QStringList anciens;
        for (int i = arbre_.count(); i >= 1; --i) {
            const QString k = arbre_.keyAt(i);
            if (k.endsWith(QStringLiteral("Det")) && arbre_.childCount(k) == 0)
                anciens << k;
        }
        arbre_.removeKeys(anciens);
        arbre_.setVisible(true);
        // Raw: an emptied list has no group, where the key's default would bring the built-in ones back.
        const QString groupes = state().setting(keys::ListeGroupes);
        QHash<QString, std::pair<QString, bool>> remplis;
        QStringList ordre;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString brute = rs.text(QStringLiteral("Categorie"));
            QString categorie = sansSautsAO(brute);
            JournaliserDebug(QStringLiteral("ListeAOExpand"), QStringLiteral("Cat"), categorie);
            categorie = categorieDuLien(categorie, groupes);
            const QString parent = cle + categorie + QStringLiteral(" Cat");
            if (!arbre_.contains(parent) && arbre_.add(cle, parent, categorie))
                arbre_.setExpanded(parent, true);
            const qint64 numCV = rs.toLong(QStringLiteral("Num"));
            const QString cleCV = QLatin1Char('s') + QString::number(numCV) + QStringLiteral("Det");
            const QString intitule = AbregerIntitule(rs.text(QStringLiteral("Fonction")), 0);
            const QString texte = rs.text(QStringLiteral("Nom")) + QLatin1Char(' ') + rs.text(QStringLiteral("Prenom"))
                                  + QStringLiteral(" - ") + intitule;
            if (!arbre_.add(parent, cleCV, texte, liste_ao::ImagePoste))
                continue;
            JournaliserDebug(QStringLiteral("ListeAOExpand"), QStringLiteral("info Snode"),
                             cle + QLatin1Char(' ') + categorie + QLatin1Char(' ') + QString::number(numCV) + QLatin1Char(' ')
                                 + texte);
            arbre_.setForeColor(cleCV, liste_ao::CouleurNoir);
            // The group's count, bold and picture are written once it is filled (the last
            // link read decides the picture, as it would row by row).
            if (!remplis.contains(parent))
                ordre << parent;
            remplis[parent] = {categorie, brute.contains(QString::fromUtf8("Placés"))};
        }
        for (const QString& parent : ordre) {
            const auto& [categorie, places] = remplis[parent];
            const QString texteParent = categorie + QStringLiteral(" (") + QString::number(arbre_.childCount(parent))
                                        + QLatin1Char(')');
            arbre_.setText(parent, texteParent);
            JournaliserDebug(QStringLiteral("ListeAOExpand"), QStringLiteral("SNode.parent.Text"), texteParent);
            arbre_.setBold(parent, true);
            arbre_.setImage(parent, places ? kImageGroupePlaces : kImageGroupeRempli);
        }
    }
    rs.Close();
    const QString affiche = QLatin1Char('s') + state().fieldText(fields::FormCV::Num).trimmed() + QStringLiteral("Det");
    if (arbre_.contains(affiche))
        arbre_.setBackColor(affiche, kGrisCandidatAffiche);
    // The flag is cleared as soon as the work ends: waiting for the screen's timer would make
    // an expansion within the same second show no candidates.
    e_.ListeAOOccupee = false;
}

void ListeAO::ChargerAffectations(Database db)
{
    QString affectations = QStringLiteral(" ");
    QString pressenties = QStringLiteral(" ");
    const auto publier = [&] {
        state().setField(liste_cv::ChampAffectations, affectations);
        state().setField(liste_cv::ChampAffectationsPressenties, pressenties);
    };
    Recordset rs;
    if (db)
        rs = db.openRecordset(QStringLiteral("Select top 5000 NumCV, Categorie from CVAO order by DateLien Desc"), {},
                              ForwardOnly | ReadOnly);
    if (!rs.isOpen()) {
        const DbError err = db ? db.lastError() : DbError{};
        JournaliserErreur(QStringLiteral("Charger affectations"), err.number, err.description);
        publier();
        return;
    }
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString num = rs.text(QStringLiteral("NumCV"));
        if (rs.text(QStringLiteral("Categorie")) == QLatin1String("Pressentis"))
            pressenties += num + QLatin1Char(' ');
        else
            affectations += num + QLatin1Char(' ');
    }
    rs.Close();
    affectations += QLatin1Char(' ');
    publier();
}

}
