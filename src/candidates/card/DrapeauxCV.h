#pragma once
#include <QList>
#include <QString>

// The four language places of the candidate card (flag and caption): the languages that the
// languages text names, each with the level found on its own line, then, while a place is
// free, the language the CV itself is written in when the text does not name it.
namespace orv {

struct PlaceDrapeau {
    QString image;    // picture file name in the folder "images" of the program folder
    QString legende;  // "Anglais courant", "Espagnol ", "Français (CV)"
};

// The places taken, at most four, in the word list's order. `contenuCV` is the whole CV
// content, read for its language only when the text is empty or only the section's heading.
QList<PlaceDrapeau> AfficherDrapeaux(const QString& texte, const QString& contenuCV);

// The path of a flag picture in the program folder's "images": the picture itself, the
// same language under its other spelling ("Francais.jpg" / "Français.jpg"), else
// "Autre.jpg". Empty when not even that exists.
QString cheminDrapeau(const QString& image);

}
