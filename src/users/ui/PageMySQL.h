#pragma once
#include <QPointer>
#include <QWidget>
#include <functional>

#include "users/ConnexionMySQL.h"

class QLabel;
class QLineEdit;
class QRadioButton;

namespace orv {

class BoutonOrv;
class FormODBCSSL;
class LienParametres;

// Page 19 of the settings window, "Paramètres de connexion à un serveur de base de données
// MySQL": the fields of the connection, its text (a text typed or pasted there, as another
// workstation's page shows it, refills the fields; its masked password leaves the typed one), the five
// status pictures of the test, the SSL options, where attached documents live, and the links
// that test the connection and connect the program to the base. The work is
// ConnexionMySQL.h; the page shows its state. The attachment folder field is the settings
// window's: the page never writes it to the settings itself.
class PageMySQL : public QWidget {
    Q_OBJECT
public:
    explicit PageMySQL(QWidget* parent = nullptr);

    // Fills the page from the settings (the window's loading code).
    void charger();

    QLineEdit* champ(const QString& nom) const;  // "ODBCdriver", "ODBCserveur", ... "ODBCconnexion", "ODBCcheminPJ"
    QLabel* MessageODBC() const { return message_; }
    LienParametres* Label21() const { return tester_; }
    LienParametres* Label22() const { return connecter_; }
    QRadioButton* Option1(int i) const { return i == 0 ? dansDossier_ : dansBase_; }
    BoutonOrv* ParcourirPJ() const { return parcourir_; }
    BoutonOrv* BoutonOrv4() const { return ssl_; }
    LienParametres* Label27() const { return corriger_; }
    FormODBCSSL* fenetreSSL() const;

    // Test seam: the folder the picker of ParcourirPJ returns (empty: cancelled).
    std::function<QString(const QString& invite)> choisirDossier;
    EtatIndic etatIndic(int i) const { return etat_.indic[i]; }

    // The link actions (tests call them through clicks).
    void tester();
    void connecter();
    void parcourirPJ();
    void optionsSSL();

signals:
    void baseChangee();

private:
    ChampsMySQL lireChamps() const;
    void ecrireChamps(const ChampsMySQL& c);
    // A connection text typed or pasted into its box: the fields take its values, and the
    // password box the focus when asked and the text gave no password.
    void lireTexteConnexion(const QString& texte, bool versMotDePasse);
    void montrerEtat();

    QLineEdit* driver_;
    QLineEdit* serveur_;
    QLineEdit* database_;
    QLineEdit* id_;
    QLineEdit* pws_;
    QLineEdit* option_;
    QLineEdit* connexion_;
    QString texteSaisi_;  // the connection box's text after its last edit
    QString texteLu_;     // the text the fields were last read from
    QLineEdit* cheminPJ_;
    QRadioButton* dansDossier_;
    QRadioButton* dansBase_;
    QLabel* message_;
    QLabel* indic_[5];
    LienParametres* tester_;
    LienParametres* connecter_;
    BoutonOrv* ssl_;
    BoutonOrv* parcourir_;
    LienParametres* corriger_;
    QPointer<FormODBCSSL> fenetreSSL_;
    EtatTestMySQL etat_;
    bool occupe_ = false;
};

}
