#pragma once
#include <QString>

#include <memory>

// A text taken in as a CV, with the folded forms its checks read: the CV and covering-letter
// scores, the job board, the sectors and the word index. Each form is made the first time a
// check asks for it and kept for the others, so a CV is folded once per form however many
// checks read it; the intake makes one when it reads the text and hands it down. A caller
// that holds only a QString makes one and passes it to each check it runs.
//
// The text never changes. Copies share the forms made so far (and those made after), so a
// copy is cheap; the forms are made on demand without a lock: one thread at a time.
namespace orv {

class TexteAnalyse {
public:
    TexteAnalyse();
    explicit TexteAnalyse(const QString& texte);

    const QString& texte() const { return texte_; }
    qsizetype size() const { return texte_.size(); }

    // The same analysis when `autre` is the same text, else a new one: a step that rewrites
    // the text only now and then keeps the forms made before it when it did not.
    TexteAnalyse pour(const QString& autre) const;

    // In capitals, each CR LF a blank, É and È as E: what the CV score reads.
    const QString& capitalesCV() const;
    // In capitals with é as E, each CR LF and each "RETOURCHARIOT" a blank: what the covering
    // letter score reads. The CV score's form whenever the two cannot differ.
    const QString& capitalesLettre() const;
    // The search form (`NormaliserMajuscules`): what the job board and the sectors read.
    const QString& formeRecherche() const;
    // The word index's two readings of the text in its search form: its words with their
    // endings folded, before the term table (`NormaliserTermes` without its pairs), and the
    // matching normal form. Made from one fold of the text.
    const QString& motsAvantTermes() const;
    const QString& motsNormalises() const;

    // A figure of the text alone that more than one check reads (the CV and letter scores
    // before what a file's name adds), made once by `calcul`.
    enum class Figure { PointsCV, PointsLettre };
    int figure(Figure f, int (*calcul)(const TexteAnalyse&)) const;

private:
    struct Formes;
    QString texte_;
    std::shared_ptr<Formes> formes_;
};

}
