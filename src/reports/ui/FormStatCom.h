#pragma once
#include <QWidget>

#include <array>

#include "reports/StatCampagne.h"

class QFrame;
class QLabel;
class QPlainTextEdit;

// "Statistiques Campagne de communication": the results of the campaign that the campaign
// window shows (its fields "FormMailing.*"), computed once when the window loads. Reopened
// without another campaign picked, it shows its first computation; the campaign window
// unloads it when another campaign is picked (`dechargerFormStatCom`).
namespace orv {

class FormStatCom : public QWidget {
    Q_OBJECT
public:
    explicit FormStatCom(QWidget* parent = nullptr);
    ~FormStatCom() override;

    // Centred on the main window, shown, then computed.
    void Form_Load();
    const stats::StatCampagne& resultat() const { return resultat_; }

    static FormStatCom* instance();

private:
    void CalculerStatCampagne();

    QLabel* titre_ = nullptr;
    QFrame* cadre_ = nullptr;
    std::array<QFrame*, 5> barres_{};
    QPlainTextEdit* repartition_ = nullptr;
    std::array<QLabel*, 4> nbFinance_{};
    stats::StatCampagne resultat_;
};

// Brings the window to the front, loading (and computing) it when it is not loaded.
void ouvrirFormStatCom();
void dechargerFormStatCom();
// Registers "FormStatCom" in the window registry.
void installFormStatCom();

}
