#pragma once
// The publication window: which recent vacancies go on the agency's site, in which form, the
// preview of the file, the publication settings and the upload.

#include "vacancies/PublicationAO.h"
#include "vacancies/PublicationFTP.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace orv {
namespace platform {
class HtmlView;
}

class FormPublicationAO : public QWidget {
    Q_OBJECT
public:
    explicit FormPublicationAO(QWidget* parent = nullptr);
    ~FormPublicationAO() override;

    void setBase(std::function<Database()> base) { base_ = std::move(base); }
    // The opening steps: settings copied in, contacts, list, file generated.
    void charger();
    void ChargerListeOffres();
    // Writes the file of the current choices and shows it.
    void Generer();
    QString texteGenere() const { return texte_; }

    QListWidget* liste() const { return list1_; }
    QPlainTextEdit* reponseFTP() const { return reponseFTP_; }

    static FormPublicationAO* instance();
    // How often the log shows the bytes sent while a file goes up (1000 ms; tests shorten it).
    static int& intervalleSuiviMs();

private:
    OptionsPublication options() const;
    void Enregistrer_Click();
    void BoutonPublier_Click();

    std::function<Database()> base_;
    QList<ContactPublication> contacts_;
    QString texte_;
    QString aoPublic_;  // the publication selection, as last generated
    QListWidget* list1_ = nullptr;
    QCheckBox* mois3_ = nullptr;
    QLineEdit* adresseFTP_ = nullptr;
    QLineEdit* loginFTP_ = nullptr;
    QLineEdit* passwordFTP_ = nullptr;
    QLineEdit* repFTP_ = nullptr;
    QLineEdit* nomContactReponse_ = nullptr;
    QLineEdit* emailReponse_ = nullptr;
    QRadioButton* html_ = nullptr;
    QRadioButton* csv_ = nullptr;
    QCheckBox* sommaire_ = nullptr;
    QRadioButton* modes_[3] = {};
    QPushButton* generer_ = nullptr;
    QPushButton* publier_ = nullptr;
    QPlainTextEdit* reponseFTP_ = nullptr;
    platform::HtmlView* webBrowser1_ = nullptr;
};

// Brings the window to the front, loading it first when needed.
FormPublicationAO* ouvrirFormPublicationAO(QWidget* principale = nullptr);

}
