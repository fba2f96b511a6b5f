#pragma once
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orv {

class SeamList;

// The "Financier" page of the company card (CadreFinance), for FormProspect to host: the
// shown company's finance documents in the columns the page's width allows, the link to a new
// document and the quick entry of a type and two totals.
class CadreFinance : public QWidget {
    Q_OBJECT
public:
    explicit CadreFinance(QWidget* parent = nullptr);

    // The finance editor, when its module has installed it: a stored document (by its
    // Finance number), or a new one for the shown company. Without it the entries do nothing.
    std::function<void(qint32 num)> ouvrirDocument;
    std::function<void()> nouveauDocument;

    void InitFinance();
    void ValiderFinance_Click();
    void NouvelElementFinancier_Click();
    void ListeFinance_DblClick();
    void Image7_Click();

    QListWidget* listeFinance() const { return ListeFinance_; }
    QListWidget* listeTypeDoc() const { return ListeTypeDoc_; }
    QLabel* entete() const { return Entete_; }
    QLineEdit* typeDocument() const { return TypeDocument_; }
    QLineEdit* totalHT() const { return TotalHT_; }
    QLineEdit* totalTTC() const { return TotalTTC_; }
    QLabel* image7() const { return Image7_; }
    QLabel* nouvelElement() const { return NouvelElement_; }

signals:
    // A document and its event were written: the card rebuilds its follow-up.
    void elementAjoute();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QListWidget* ListeFinance_ = nullptr;
    QListWidget* ListeTypeDoc_ = nullptr;
    QLabel* Entete_ = nullptr;
    QLabel* NouvelElement_ = nullptr;
    QLabel* Image7_ = nullptr;
    QLineEdit* TypeDocument_ = nullptr;
    QLineEdit* TotalHT_ = nullptr;
    QLineEdit* TotalTTC_ = nullptr;
    QPushButton* ValiderFinance_ = nullptr;
};

// The finance page on screen, or null.
CadreFinance* cadreFinance();

// The finance editor's openers, installed by its module at start-up; a page whose own
// members are empty uses these.
struct EditeurFinanceHooks {
    std::function<void(qint32 num)> ouvrirDocument;
    std::function<void()> nouveauDocument;

    void seams(SeamList& l) const;
};
EditeurFinanceHooks& editeurFinance();

}
