// The reset of the saved-report list from a local HTTPS server (the tests' certificate
// authority): only a 200 answer holding a report list replaces the list.
#include "TestEnv.h"

#include "reports/ListeRequetes.h"
#include "shared/Files.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

using namespace orv;
using namespace orv::reports;

namespace {

// The script sits in a raw string, so each \r\n in it is an escape that Python reads, not C++.
// Port 0 lets the system pick a free port, which the script prints on its first output line; that
// line is how the test learns the address. The list is sent in cp1252, so "é" travels as one byte,
// and a path missing from the table gets a 404.
const char* kServeur = R"PY(
import http.server, ssl, sys
pages = {
  '/liste.txt': (200, 'Sociétés;;Select RaisonSociale from Societes\r\nContacts;Nom;Select Nom from Contacts where Nom = \'parametre\'\r\n'.encode('cp1252')),
  '/portail': (200, b'<html><body><h1>Connexion requise</h1></body></html>'),
  '/piege.txt': (200, b'Vider;;Delete from Societes\r\n'),
}
class H(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        code, body = pages.get(self.path, (404, b'<html>404 Not Found</html>'))
        self.send_response(code); self.send_header('Content-Length', str(len(body))); self.end_headers()
        self.wfile.write(body)
    def log_message(self, *a): pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
c = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER); c.load_cert_chain(sys.argv[1], sys.argv[2])
s.socket = c.wrap_socket(s.socket, server_side=True)
print(s.server_address[1], flush=True)
s.serve_forever()
)PY";

}

TEST(ReinitialisationListe, OnlyA200ListReplacesTheList)
{
    const QString cert = qEnvironmentVariable("ORV_TEST_SERVER_CERT");
    const QString cle = qEnvironmentVariable("ORV_TEST_SERVER_KEY");
    const QString ca = qEnvironmentVariable("ORV_TEST_CA_FILE");
    if (cert.isEmpty() || ca.isEmpty())
        GTEST_SKIP() << "no test certificate authority (scripts/servers/ca.start)";
    // As a local object, the process is killed by its destructor when a failing assertion leaves
    // the test early.
    QProcess serveur;
    serveur.start(QStringLiteral("python3"), {QStringLiteral("-u"), QStringLiteral("-c"), QString::fromUtf8(kServeur), cert, cle});
    // A loaded machine may take a while to start the interpreter.
    QByteArray ligne;
    // Up to 600 waits of 100 ms, about a minute. The loop goes on until a newline arrives, because
    // the port number could come in pieces, and it stops early if the process ends.
    for (int i = 0; i < 600 && !ligne.contains('\n') && serveur.state() != QProcess::NotRunning; ++i) {
        serveur.waitForReadyRead(100);
        ligne += serveur.readAllStandardOutput();
    }
    if (serveur.state() == QProcess::NotRunning)
        GTEST_SKIP() << "the local HTTPS server did not start: " << serveur.readAllStandardError().toStdString();
    // toInt gives 0 for empty or unreadable text, so a wait that ran out with no port is caught by
    // the next assertion.
    const int port = ligne.trimmed().toInt();
    ASSERT_GT(port, 0);

    state().Chemin = test::freshFolder(QStringLiteral("donnees"));
    QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
    // The old list is put in place first, so that a refused answer can be told from a replacement
    // by reading the file back.
    EcrireFichier(cheminListeRequetes(), QStringLiteral("Ancienne;;Select Num from Societes"), 0);
    const QString base = QStringLiteral("https://localhost:%1").arg(port);

    state().setSetting(kAdresseListeRequetes.text(), QString());
    EXPECT_EQ(reinitialiserListeRequetes(ca), Reinitialisation::AdresseAbsente);
    struct Case {
        const char* chemin;
        Reinitialisation attendu;
    };
    // The 404 counts as a failed download. The other two do arrive with status 200 but are refused
    // for their content: an HTML page, and a line shaped like a list entry whose statement is a
    // Delete.
    for (const Case& c : {Case{"/absent", Reinitialisation::Echec}, Case{"/portail", Reinitialisation::PasUneListe},
                          Case{"/piege.txt", Reinitialisation::PasUneListe}}) {
        state().setSetting(kAdresseListeRequetes.text(), base + QString::fromLatin1(c.chemin));
        EXPECT_EQ(reinitialiserListeRequetes(ca), c.attendu) << c.chemin;
        EXPECT_EQ(LireFichier(cheminListeRequetes()), QStringLiteral("Ancienne;;Select Num from Societes")) << c.chemin;
    }
    // A certificate the authority did not sign is refused.
    state().setSetting(kAdresseListeRequetes.text(), base + QStringLiteral("/liste.txt"));
    // The address is the one that succeeds on the next line, so only the authority passed in can
    // explain this failure.
    EXPECT_EQ(reinitialiserListeRequetes(qEnvironmentVariable("ORV_TEST_OTHER_CA_FILE")), Reinitialisation::Echec);
    EXPECT_EQ(reinitialiserListeRequetes(ca), Reinitialisation::Remplacee);
    // The accents must come back decoded from cp1252. The served body ends with \r\n, whereas the
    // text read back has no final line break.
    EXPECT_EQ(LireFichier(cheminListeRequetes()),
              QStringLiteral("Sociétés;;Select RaisonSociale from Societes\r\nContacts;Nom;Select Nom from Contacts where Nom = 'parametre'"));
    state().setSetting(kAdresseListeRequetes.text(), QString());
    // The script serves forever and never exits by itself, hence the kill; the wait then lets the
    // process really end before its object is destroyed.
    serveur.kill();
    serveur.waitForFinished();
}
