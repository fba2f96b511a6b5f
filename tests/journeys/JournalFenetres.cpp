/*
 * Keeps the last known state of each window from a log that grows by one JSON line per change. The
 * reading step takes in the bytes past the stored offset, turns complete lines into windows with
 * their widgets and rows, and replaces or appends each window by identity. The queries read first
 * and answer afterwards, so a result reflects the file at the time of the call. Results are
 * copies, which do not follow later changes.
 */
#include "JournalFenetres.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace orv::test {

namespace {

QRect rectDe(const QJsonObject& o)
{
    return QRect(o.value(QStringLiteral("x")).toInt(), o.value(QStringLiteral("y")).toInt(),
                 o.value(QStringLiteral("w")).toInt(), o.value(QStringLiteral("h")).toInt());
}

QString sansAccelerateur(QString t) { return t.remove(QLatin1Char('&')).trimmed(); }

// Keys absent from the line fall back: a widget is enabled and unobstructed unless told otherwise,
// coche stays without a value where no check state was logged, and zone stays a null rectangle,
// which visee() then passes over.
WidgetVu widgetDe(const QJsonObject& o)
{
    WidgetVu w;
    w.nom = o.value(QStringLiteral("nom")).toString();
    w.dans = o.value(QStringLiteral("dans")).toString();
    w.classe = o.value(QStringLiteral("classe")).toString();
    w.texte = o.value(QStringLiteral("texte")).toString();
    w.valeur = o.value(QStringLiteral("valeur")).toString();
    w.actif = o.value(QStringLiteral("actif")).toBool(true);
    w.vu = o.value(QStringLiteral("vu")).toBool(true);
    w.dessus = o.value(QStringLiteral("dessus")).toString();
    if (o.contains(QStringLiteral("coche")))
        w.coche = o.value(QStringLiteral("coche")).toBool();
    w.rect = rectDe(o);
    if (o.contains(QStringLiteral("zone")))
        w.zone = rectDe(o.value(QStringLiteral("zone")).toObject());
    for (const QJsonValue& l : o.value(QStringLiteral("lignes")).toArray())
        w.lignes.append({l.toObject().value(QStringLiteral("texte")).toString(), rectDe(l.toObject()),
                         l.toObject().value(QStringLiteral("image")).toInt(-1)});
    return w;
}

FenetreVue fenetreDe(const QJsonObject& o)
{
    FenetreVue f;
    f.id = o.value(QStringLiteral("id")).toString();
    // The number is written as text; it reads as 0 when it is missing or not decimal.
    f.xid = o.value(QStringLiteral("xid")).toString().toULongLong();
    f.nom = o.value(QStringLiteral("fenetre")).toString();
    f.classe = o.value(QStringLiteral("classe")).toString();
    f.titre = o.value(QStringLiteral("titre")).toString();
    f.visible = o.value(QStringLiteral("visible")).toBool();
    f.actif = o.value(QStringLiteral("actif")).toBool();
    f.modal = o.value(QStringLiteral("modal")).toBool();
    f.rect = rectDe(o);
    for (const QJsonValue& e : o.value(QStringLiteral("enfants")).toArray())
        f.enfants.append(widgetDe(e.toObject()));
    return f;
}

}

// For a zone at x 10, y 20, 100 wide and 20 high, the centre is (59, 29), as QRect counts its
// right and bottom edges inside.
QPoint WidgetVu::visee() const
{
    const QRect r = zone.isValid() && !zone.isEmpty() ? zone : rect;
    return r.center();
}

std::optional<WidgetVu::Ligne> WidgetVu::ligne(const QString& t) const
{
    // An empty text is contained in any row, so it gives the first one.
    for (const Ligne& l : lignes)
        if (l.texte.contains(t, Qt::CaseInsensitive))
            return l;
    return std::nullopt;
}

std::optional<WidgetVu> FenetreVue::enfant(const QString& n, const QString& texte, const QString& dansPartie) const
{
    for (const WidgetVu& w : enfants) {
        if (!n.isEmpty() && w.nom != n)
            continue;
        // Whole path parts are compared: "A" is found in "A/B" but not in "AB/C".
        if (!dansPartie.isEmpty() && !w.dans.split(QLatin1Char('/')).contains(dansPartie))
            continue;
        if (!texte.isEmpty() && sansAccelerateur(w.texte) != sansAccelerateur(texte))
            continue;
        return w;
    }
    return std::nullopt;
}

void JournalFenetres::lire()
{
    QFile f(chemin_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    // A file shorter than what was already consumed was written anew, so the offset, the windows
    // and the counts start again from zero.
    if (f.size() < lu_)
        oublier();
    f.seek(lu_);
    const QByteArray donnees = f.readAll();
    // The program may be in the middle of a line. Only text up to the last line break is consumed:
    // after "{a}" with its line break and then "{b", the offset moves by 4 and the next reading
    // starts at "{b".
    const qsizetype fin = donnees.lastIndexOf('\n');
    if (fin < 0)
        return;
    lu_ += fin + 1;
    for (const QByteArray& ligne : donnees.left(fin).split('\n')) {
        if (ligne.trimmed().isEmpty())
            continue;
        const FenetreVue v = fenetreDe(QJsonDocument::fromJson(ligne).object());
        bool remplacee = false;
        for (FenetreVue& connue : fenetres_)
            if (connue.id == v.id) {
                // Only a passage from hidden to shown counts as an appearance; this must be tested
                // before the old state is overwritten on the line below.
                if (v.visible && !connue.visible)
                    ++apparitions_[v.nom];
                connue = v;
                remplacee = true;
            }
        if (!remplacee) {
            if (v.visible)
                ++apparitions_[v.nom];
            fenetres_.append(v);
        }
    }
}

void JournalFenetres::oublier()
{
    lu_ = 0;
    fenetres_.clear();
    apparitions_.clear();
}

int JournalFenetres::apparitions(const QString& nom)
{
    lire();
    return apparitions_.value(nom);
}

QList<FenetreVue> JournalFenetres::visibles()
{
    lire();
    QList<FenetreVue> v;
    for (const FenetreVue& f : std::as_const(fenetres_))
        if (f.visible)
            v.append(f);
    return v;
}

std::optional<FenetreVue> JournalFenetres::visible(const QString& nom)
{
    std::optional<FenetreVue> trouvee;
    // The loop runs to the end on purpose: among several shown windows of one name, the identity
    // that entered the log latest wins.
    for (const FenetreVue& f : visibles())
        if (f.nom == nom)
            trouvee = f;
    return trouvee;
}

std::optional<FenetreVue> JournalFenetres::parIdentite(const QString& id)
{
    lire();
    for (const FenetreVue& f : std::as_const(fenetres_))
        if (f.id == id)
            return f;
    return std::nullopt;
}

// Two equal sizes, calmeMs apart, mean calm. The starting size of -1 matches no file, so at least
// one pause takes place, and the limit is tested between pauses, so the wait can pass maxMs by one
// of them.
void JournalFenetres::calme(int calmeMs, int maxMs)
{
    QElapsedTimer t;
    t.start();
    qint64 taille = -1;
    while (t.elapsed() < maxMs) {
        const qint64 maintenant = QFileInfo(chemin_).size();
        if (maintenant == taille)
            break;
        taille = maintenant;
        QThread::msleep(static_cast<unsigned long>(calmeMs));
    }
    lire();
}

}
