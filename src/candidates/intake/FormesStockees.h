#pragma once
#include <QString>

// The forms in which a candidate's identity is kept in the rows. Every writer of those rows
// cuts with these, and the duplicate search compares with them: a search with the whole text
// would never find what was stored cut, and a candidate would be created again at every import.
namespace orv {

// Contacts.Email as the candidate rows keep it.
constexpr int kLargeurEmailContact = 50;
// Societes.Email.
constexpr int kLargeurEmailSociete = 40;

QString emailContactStocke(const QString& email);
QString emailSocieteStocke(const QString& email);
// Surname and first name, in CV and in Contacts alike (the width of the CV columns).
QString nomStocke(const QString& nom);
QString prenomStocke(const QString& prenom);

}
