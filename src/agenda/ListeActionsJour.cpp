/*
 * Sorts a day's events into three lists and lays them out in ten frames. A build fills the first
 * frames from the lists in order of category, then puts the weekly occurrences in the frames after
 * them. One read position per list remembers what has been shown, and the arrow continues from
 * there, so scrolling depends on the state left by the last build. The counts and caption
 * positions are computed from that same state.
 */
#include "agenda/ListeActionsJour.h"

#include "events/EventParsers.h"
#include "events/EventText.h"

#include <QRegularExpression>

namespace orv::agenda {

Categorie categorieAction(const QString& detail)
{
    // Tested first, so a done action stays in the done list even if its text says urgent.
    if (detail.contains(kTacheExecutee))
        return Executee;
    const QString haut = detail.toUpper();
    // "Ce n'est pas urgent" contains " PAS " once in capitals and stays ordinary, as does a text
    // of 300 characters or more.
    if ((haut.contains(u"IMPORTANT") || haut.contains(u"URGENT")) && detail.size() < 300 &&
        !haut.contains(u" PAS "))
        return Importante;
    return Normale;
}

QRgb couleurCategorie(Categorie c)
{
    switch (c) {
    case Importante:
        return kRougeImportant;
    case Executee:
        return kGrisExecute;
    default:
        return kNoirAction;
    }
}

QString heureAction(const QTime& heure)
{
    return !heure.isValid() || heure == QTime(0, 0) ? QString() : heure.toString(QStringLiteral("HH:mm"));
}

QString titreAction(const QString& raisonSociale, const QString& detail)
{
    // With an empty company name the title starts with " - ".
    QString titre = raisonSociale + QStringLiteral(" - ") + TypeActionDepuisTexte(detail);
    if (detail.startsWith(u"Processus"))
        titre += QStringLiteral(" (Processus)");
    return titre;
}

QString texteAction(const QString& detail)
{
    static const QRegularExpression fin(QStringLiteral("\r?\n"));
    QString texte;
    for (const QString& ligne : detail.split(fin)) {
        if (ligne.contains(u"Planification") || ligne.contains(u"Processus") ||
            ligne.contains(kMarqueurOutlook) || ligne.size() <= 1)
            continue;
        texte += ligne + QStringLiteral("\r\n");
    }
    // Done after the markers were looked for in the untouched lines, and before the blanks are
    // reduced: "Tel : 5" gets three blanks here and keeps two.
    texte.replace(QLatin1Char(':'), QLatin1Char(' '));
    // One pass: longer runs of blanks are halved, as the panel always showed them.
    replaceAll(texte, u"  ", u" ");
    return texte;
}

void ListeActionsJour::construire(const QList<LigneAction>& lignes,
                                  const QList<ElementRecurrent>& recurrents, const QDate& jour,
                                  const QString& utilisateur)
{
    for (CadreAction& c : cadres)
        c = CadreAction{};
    for (auto& l : listes)
        l.clear();
    dernierCadre = 0;
    prochainCadre = 0;
    actionTrouvee = false;
    // Marks the frames filled by this build. The duplicate test needs it, because an empty frame
    // carries company 0 and event 0.
    std::array<bool, kNbCadres> rempli{};

    if (!lignes.isEmpty()) {
        actionTrouvee = true;
        positions = {0, 0, 0};
        for (const LigneAction& l : lignes) {
            FicheAction f;
            f.numSoc = l.numSoc;
            f.numEvt = l.num;
            f.titre = titreAction(l.numSoc > 0 ? l.raisonSociale : QString(), l.detail);
            f.texte = texteAction(l.detail);
            f.heure = l.heure;
            listes[categorieAction(l.detail)].append(f);
        }
        const int n = total();
        // Up to five actions the loop makes one pass more than there are actions. With 3,
        // dernierCadre is 3 and prochainCadre ends at 4; remplir finds nothing for frame 3, and an
        // occurrence goes to frame 4. With 6, frames 0-4 are filled and prochainCadre is 5.
        dernierCadre = n > 5 ? 4 : n;
        for (int i = 0; i <= dernierCadre; ++i) {
            ++prochainCadre;
            rempli[size_t(i)] = remplir(i, false);
        }
    }

    // Occurrences of the user's weekly events that fall on the day, after the listed ones.
    for (const ElementRecurrent& r : recurrents) {
        if (r.utilisateur != utilisateur || r.dateEvenement.date().dayOfWeek() != jour.dayOfWeek())
            continue;
        if (jour < r.dateCreation.date() || (r.fin.isValid() && jour > r.fin))
            continue;
        bool dejaListe = false;
        // Compares with the filled frames, not with the lists.
        for (int i = 0; i < kNbCadres; ++i)
            if (rempli[size_t(i)] && cadres[size_t(i)].numSoc == r.numSoc &&
                cadres[size_t(i)].numEvt == r.num)
                dejaListe = true;
        if (dejaListe)
            continue;
        if (prochainCadre < kNbCadres) {
            CadreAction& c = cadres[size_t(prochainCadre)];
            c.visible = true;
            c.titre = QStringLiteral("Evenement récurrent ");
            c.texte = r.detail;
            c.heure = heureAction(r.dateEvenement.time());
            c.couleur = kNoirAction;
            c.numSoc = r.numSoc;
            c.numEvt = r.num;
            rempli[size_t(prochainCadre)] = true;
        }
        // Counts even when the ten frames are full: the day still has an action, and prochainCadre
        // may go past 10, which topCadreListeTaches allows for.
        actionTrouvee = true;
        ++prochainCadre;
    }
    for (int i = 0; i < kNbCadres; ++i)
        if (!rempli[size_t(i)])
            cadres[size_t(i)].visible = false;
}

bool ListeActionsJour::remplir(int i, bool avecBouclage)
{
    int l = 0;
    // Takes the first list with an entry not yet shown: important, then ordinary, then done.
    while (l < 3 && positions[size_t(l)] >= listes[size_t(l)].size())
        ++l;
    if (l == 3)
        return false;
    const FicheAction& f = listes[size_t(l)][positions[size_t(l)]];
    CadreAction& c = cadres[size_t(i)];
    c.titre = f.titre;
    c.texte = f.texte;
    c.heure = heureAction(f.heure);
    c.numSoc = f.numSoc;
    c.numEvt = f.numEvt;
    c.couleur = couleurCategorie(Categorie(l));
    c.visible = true;
    ++positions[size_t(l)];
    // Restarts the cycle once the last non-empty list is used up. A build passes false, otherwise
    // its extra pass would show the first action again.
    if (avecBouclage) {
        const auto n = [this](int k) { return listes[size_t(k)].size(); };
        if (l == Importante && positions[0] == n(0) && n(2) == 0 && n(1) == 0)
            positions[0] = 0;
        else if (l == Normale && positions[1] == n(1) && n(2) == 0)
            positions[0] = positions[1] = 0;
        else if (l == Executee && positions[2] == n(2))
            positions = {0, 0, 0};
    }
    return true;
}

void ListeActionsJour::defiler()
{
    if (total() < 6)
        return;
    int visibles = 0;
    for (int i = 0; i < 5; ++i)
        visibles += cadres[size_t(i)].visible ? 1 : 0;
    for (int i = 0; i <= dernierCadre; ++i) {
        // Copies upwards from the top, so each frame is read before it is overwritten; only frame
        // 4 takes a new action. With A to F, frames A-E become B-F, and the next step brings A
        // back.
        if (i < dernierCadre && visibles == 5) {
            cadres[size_t(i)] = cadres[size_t(i + 1)];
            cadres[size_t(i)].visible = true;
        } else {
            remplir(i, true);
        }
    }
}

QString ListeActionsJour::actionsRestantes() const
{
    const int n = total();
    if (n <= 0)
        return {};
    // With 3 actions of which 1 is done, gives "2 / 3"; weekly occurrences are not counted.
    return QStringLiteral("%1 / %2 action(s) restante(s)").arg(n - int(listes[Executee].size())).arg(n);
}

int ListeActionsJour::topActionsRestantes() const
{
    const int n = total();
    return n >= 5 ? 8160 : 3840 + 1080 * (std::max(n, 1) - 1);
}

int ListeActionsJour::topCadreListeTaches(int topActuel) const
{
    int top = topActuel;
    if (prochainCadre > 1) {
        // Keeps the frame at least 1000 twips below the top of the next free one, or else puts it
        // exactly there. With prochainCadre 4, topCadre is 7140: a top of 8200 stays, 8000 becomes
        // 7140.
        if (prochainCadre <= 9 && top - 1000 < topCadre(prochainCadre))
            top = topCadre(prochainCadre);
        if (prochainCadre >= 10)
            top = topCadre(9);
    }
    return top;
}

}
