/*
 * Copies the SSL options between the program state's text fields and an SslOptions value; both
 * directions walk the same table, so a field is read and written under one name.
 */
#include "database/SslOptions.h"

#include "shared/ProgramState.h"

namespace orv {

namespace {

struct Binding {
    const char* field;
    // A pointer to member, applied to whichever object is being filled or saved. A new option
    // needs a row in the table below, or it is neither read nor saved.
    QString SslOptions::*member;
};

const Binding bindings[] = {
    {"Principale.vMySQLSSLDSN", &SslOptions::dsn},
    {"Principale.vMySQLSSLCA", &SslOptions::ca},
    {"Principale.vMySQLSSLCAPath", &SslOptions::caPath},
    {"Principale.vMySQLSSLCert", &SslOptions::cert},
    {"Principale.vMySQLSSLCipher", &SslOptions::cipher},
    {"Principale.vMySQLSSLKey", &SslOptions::key},
    {"Principale.vMySQLSSLRSAKey", &SslOptions::rsaKey},
    {"Principale.vMySQLSSLMode", &SslOptions::mode},
    {"Principale.vMySQLSSLVerif", &SslOptions::verify},
    {"Principale.vMySQLSSLNoTLS0", &SslOptions::noTls10},
    {"Principale.vMySQLSSLNoTLS1", &SslOptions::noTls11},
    {"Principale.vMySQLSSLNoTLS2", &SslOptions::noTls12},
};

}

SslOptions SslOptions::fromState()
{
    SslOptions o;
    for (const Binding& b : bindings)
        o.*(b.member) = state().fieldText(QLatin1String(b.field));
    return o;
}

void SslOptions::toState() const
{
    for (const Binding& b : bindings)
        state().setField(QLatin1String(b.field), this->*(b.member));
}

QString dsnShown(const QString& variable)
{
    // Cuts at the first "=" only: "a=b=c" gives "b=c".
    const qsizetype eq = variable.indexOf(QLatin1Char('='));
    return eq < 0 ? variable : variable.mid(eq + 1);
}

}
