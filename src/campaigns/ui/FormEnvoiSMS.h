#pragma once
#include <QWidget>

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace orv {
class BoutonOrv;
}

// The SMS window: one SMS to one contact, through the e-mail-to-SMS gateway, logged as an
// event of the contact's company; the text may start from an SMS template merged for the
// contact.
namespace orv::campagnes {

class FormEnvoiSMS : public QWidget {
    Q_OBJECT
public:
    explicit FormEnvoiSMS(QWidget* parent = nullptr);
    ~FormEnvoiSMS() override;

    // Loads the contact; the window closes (the user told) when it is missing or has no mobile.
    void setNumContact(qint32 numContact);
    qint32 numContact() const { return numContact_; }
    qint32 numSoc() const { return numSoc_; }

    QPlainTextEdit* Text1() const { return Text1_; }
    QLabel* Label1() const { return Label1_; }
    QListWidget* ListeModeles() const { return ListeModeles_; }
    BoutonOrv* Envoyer() const { return Envoyer_; }
    BoutonOrv* Annuler() const { return Annuler_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ChargerModelesSMS();
    void choisirModele();
    void envoyer();

    qint32 numContact_ = 0;
    qint32 numSoc_ = 0;
    QString numeroMobile_;
    QPlainTextEdit* Text1_ = nullptr;
    QLabel* Label1_ = nullptr;
    QLabel* Label7_ = nullptr;
    QListWidget* ListeModeles_ = nullptr;
    BoutonOrv* Envoyer_ = nullptr;
    BoutonOrv* Annuler_ = nullptr;
};

FormEnvoiSMS* formEnvoiSMS();
FormEnvoiSMS* ouvrirFormEnvoiSMS(qint32 numContact);

}
