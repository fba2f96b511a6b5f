#pragma once
#include <QObject>
#include <QString>

class QListWidget;
class QToolButton;
class QWidget;

namespace orv {

class FormAO;

// The value lists of the vacancy card: the small list button `ImageListe` follows the last of
// the seven listed fields that took the focus (the kind of request at first), and opens the
// list `ListeValeurs` under it with that field's values; a click on a value writes it into
// the field, which stays a free text box. It also keeps the card's skills vocabulary, built
// once when the card is made, and applies the diploma rule to a diploma the user types.
class ListeValeursAO : public QObject {
    Q_OBJECT
public:
    explicit ListeValeursAO(FormAO* carte);

    // The vocabulary the advertisement analyser looks skills up in.
    const QString& termesCompetences() const { return termes_; }
    // The field the list serves since it last opened (empty before).
    const QString& ChampListe() const { return champListe_; }
    // The field beside which the button stands.
    const QString& champBouton() const { return champBouton_; }

    QToolButton* ImageListe() const { return bouton_; }
    QListWidget* ListeValeurs() const { return liste_; }

    void ImageListe_Click();
    void ListeValeurs_Click();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void placerBouton(const QString& champ);
    void placerListe();
    void Diplome_Change();

    FormAO* carte_;
    QToolButton* bouton_ = nullptr;
    QListWidget* liste_ = nullptr;
    QString champBouton_;
    QString champListe_;
    QString termes_;
    int hauteurTwips_ = 0;
};

}
