#pragma once
// Where the widgets of a real orvelle program lie on its display: read from the program's
// window log (ORVELLE_WINDOW_LOG, src/shared/ui/WindowLog.h), one JSON line per change of a
// window with its named widgets' screen rectangles. The second workstation's driver
// (PosteDistant.h) aims its XTest clicks with it; everything that knows the log's form is here.
#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

namespace orv::test {

// A named widget of a shown window, as the log last told it.
struct WidgetVu {
    QString nom;
    QString dans;    // the named parts it lies in, "A/B"
    QString classe;
    QString texte;   // a label's or a button's caption
    QString valeur;  // what a one-line box shows
    bool actif = true;
    bool vu = true;  // it is what lies under the middle of where a person aims
    QString dessus;  // else the widget lying over it there
    std::optional<bool> coche;
    QRect rect;      // on the screen
    QRect zone;      // a label's text: where a person aims
    // A list's or a tree's rows on screen, top to bottom.
    struct Ligne {
        QString texte;
        QRect rect;
        int image = -1;  // a keyed tree's picture index, -1 when the row has none
    };
    QList<Ligne> lignes;

    // Where a person aims: the middle of a label's text, else of the widget.
    QPoint visee() const;
    // The first row whose text holds `texte` (case ignored), or nothing.
    std::optional<Ligne> ligne(const QString& texte) const;
};

// A window's last state in the log.
struct FenetreVue {
    QString id;  // its identity in this run
    quint64 xid = 0;
    QString nom, classe, titre;
    bool visible = false, actif = false, modal = false;
    QRect rect;
    QList<WidgetVu> enfants;

    // The first widget matching the name, the caption ("&" ignored) and the part it lies in
    // (each criterion only when given).
    std::optional<WidgetVu> enfant(const QString& nom, const QString& texte = {}, const QString& dans = {}) const;
};

class JournalFenetres {
public:
    explicit JournalFenetres(QString chemin) : chemin_(std::move(chemin)) {}
    const QString& chemin() const { return chemin_; }

    // Reads the lines added since the last reading.
    void lire();
    // Forgets what was read (a new run of the program writes the file anew).
    void oublier();
    QList<FenetreVue> visibles();
    // The shown window of that name (the last one told when several).
    std::optional<FenetreVue> visible(const QString& nom);
    // The window of that identity as last told, shown or not.
    std::optional<FenetreVue> parIdentite(const QString& id);
    // How many times a window of that name came on screen since the program started.
    int apparitions(const QString& nom);
    // Waits until the log has not grown for `calmeMs` (the windows have settled), at most `maxMs`.
    void calme(int calmeMs = 400, int maxMs = 10000);

private:
    QString chemin_;
    qint64 lu_ = 0;
    QList<FenetreVue> fenetres_;  // one per identity, in the order first told
    QHash<QString, int> apparitions_;
};

}
