#pragma once
#include <QByteArray>
#include <QList>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

// A relay on 127.0.0.1 between the program and the test POP3 server's plain port, that makes
// the faults of a real connection on purpose: the answer to one command cut after some bytes
// (or some bytes before its end), or sent one byte at a time. The relay refuses STLS itself, so
// that it reads the commands (the program then goes on in clear, as it does with a server that
// offers no TLS); in front of a TLS port it reads nothing and cuts the stream after some bytes. Each connection the program opens is relayed anew; the faults apply to the
// answers of every connection, counted over all of them.
//
//   test::RelaisPop3 relais(boite.stlsPort());
//   relais.couper("RETR", 2000);             // every RETR answer cut 2,000 bytes in
//   relais.couperAvantFin("UIDL", 3);        // the UIDL answer without its final ".\r\n"
//   relais.goutte("RETR", 1);                // RETR answers at one byte a second
//   relais.sansFaute();                      // a healthy connection again
namespace orv::test {

class RelaisPop3 {
public:
    // The server's first line, before any command.
    static inline const QByteArray kAccueil = "(accueil)";

    // `chiffre`: in front of a TLS port, where the relay reads nothing and only cuts the stream.
    explicit RelaisPop3(int portServeur, bool chiffre = false) : portServeur_(portServeur), chiffre_(chiffre)
    {
        ecoute_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        if (ecoute_ < 0 || ::bind(ecoute_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ecoute_, 16) != 0)
            return;
        socklen_t l = sizeof a;
        ::getsockname(ecoute_, reinterpret_cast<sockaddr*>(&a), &l);
        port_ = ntohs(a.sin_port);
        if (::pipe(arret_) != 0)
            return;
        accueil_ = std::thread([this] { accepter(); });
    }
    ~RelaisPop3()
    {
        fin_ = true;
        if (arret_[1] >= 0)
            (void)!::write(arret_[1], "x", 1);
        if (accueil_.joinable())
            accueil_.join();
        std::lock_guard<std::mutex> verrou(mutex_);
        for (std::thread& t : connexions_)
            t.join();
        for (int fd : {ecoute_, arret_[0], arret_[1]})
            if (fd >= 0)
                ::close(fd);
    }
    RelaisPop3(const RelaisPop3&) = delete;
    RelaisPop3& operator=(const RelaisPop3&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }

    // The answer to `commande` (its first word: "RETR", "TOP", "LIST", "UIDL", "STAT", "CAPA",
    // "AUTH", "USER", "PASS", or kAccueil for the greeting a connection opens with) cut after
    // `octets` bytes, its first line counted; `chaque`: only every `chaque`-th such answer (the
    // third, the sixth… for 3).
    void couper(const QByteArray& commande, qint64 octets, int chaque = 1) { regler({Coupure, commande, octets, chaque}); }
    // The same answer read whole from the server and sent without its last `octets` bytes.
    void couperAvantFin(const QByteArray& commande, qint64 octets, int chaque = 1)
    {
        regler({CoupureAvantFin, commande, octets, chaque});
    }
    // The server's stream, whatever it holds (a TLS session too), cut after `octets` bytes on
    // each connection.
    void couperFlux(qint64 octets) { regler({Flux, {}, octets, 1}); }
    // The answer sent `octetsParSeconde` bytes a second (a server or a line that crawls), after
    // its first `apres` bytes sent at once.
    void goutte(const QByteArray& commande, int octetsParSeconde, qint64 apres = 0)
    {
        regler({Goutte, commande, octetsParSeconde, 1, apres});
    }
    void sansFaute() { regler({}); }
    // The answers cut or slowed so far.
    int fautes() const { return fautes_; }

private:
    enum Faute { Aucune, Coupure, CoupureAvantFin, Goutte, Flux };
    struct Regle {
        Faute faute = Aucune;
        QByteArray commande;
        qint64 octets = 0;
        int chaque = 1;
        qint64 apres = 0;  // a crawl's first bytes, sent at once
    };
    void regler(const Regle& r)
    {
        std::lock_guard<std::mutex> verrou(mutex_);
        regle_ = r;
        vus_ = 0;
        fautes_ = 0;
    }
    Regle regleActuelle()
    {
        std::lock_guard<std::mutex> verrou(mutex_);
        return regle_;
    }
    // Whether the answer to this command is the one to spoil, and how.
    Regle pourCommande(const QByteArray& verbe)
    {
        std::lock_guard<std::mutex> verrou(mutex_);
        if (regle_.faute == Aucune || verbe != regle_.commande)
            return {};
        if (++vus_ % regle_.chaque != 0)
            return {};
        return regle_;
    }

    static bool envoyer(int fd, const char* d, qsizetype n)
    {
        while (n > 0) {
            const ssize_t e = ::send(fd, d, size_t(n), MSG_NOSIGNAL);
            if (e <= 0)
                return false;
            d += e;
            n -= e;
        }
        return true;
    }
    // Whether `reponse` is the whole answer to a command: one line, or for the listing commands
    // the lines up to the lone ".".
    static bool reponseComplete(const QByteArray& reponse, bool plusieursLignes)
    {
        if (!reponse.contains("\r\n"))
            return false;
        if (!plusieursLignes || reponse.startsWith("-ERR"))
            return true;
        return reponse.endsWith("\r\n.\r\n");
    }

    void accepter()
    {
        for (;;) {
            pollfd p[2] = {{ecoute_, POLLIN, 0}, {arret_[0], POLLIN, 0}};
            if (::poll(p, 2, -1) < 0 || fin_ || (p[1].revents & POLLIN))
                return;
            const int client = ::accept(ecoute_, nullptr, nullptr);
            if (client < 0)
                continue;
            std::lock_guard<std::mutex> verrou(mutex_);
            connexions_.emplace_back([this, client] { relayer(client); });
        }
    }

    // The test server's connection; one it refuses at a busy moment is asked again, for a
    // few seconds, as a program's own connection would wait for it.
    int connecterServeur() const
    {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(portServeur_));
        for (int essai = 0; essai < 50 && !fin_; ++essai) {
            const int serveur = ::socket(AF_INET, SOCK_STREAM, 0);
            if (serveur < 0)
                return -1;
            if (::connect(serveur, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0)
                return serveur;
            ::close(serveur);
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

    void relayer(int client)
    {
        const int serveur = connecterServeur();
        if (serveur < 0) {
            ::close(client);
            return;
        }
        const bool flux = chiffre_ || regleActuelle().faute == Flux;
        qint64 fluxTransmis = 0;  // of the server's stream, on this connection
        QByteArray commandes;  // what the client sent, up to its next line end
        // The fault for the answer under way: first the greeting's.
        Regle regle = flux ? Regle{} : pourCommande(kAccueil);
        bool plusieursLignes = false;
        QByteArray reponse;    // the answer under way, as far as the relay read it
        qint64 transmis = 0;   // bytes of it passed on
        char tampon[65536];
        bool vivante = true;
        while (vivante && !fin_) {
            pollfd p[3] = {{client, POLLIN, 0}, {serveur, POLLIN, 0}, {arret_[0], POLLIN, 0}};
            if (::poll(p, 3, -1) < 0 || (p[2].revents & POLLIN))
                break;
            if (p[0].revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t n = ::recv(client, tampon, sizeof tampon, 0);
                if (n <= 0)
                    break;
                if (flux) {
                    vivante = envoyer(serveur, tampon, n);
                    continue;
                }
                commandes.append(tampon, n);
                qsizetype fin;
                while ((fin = commandes.indexOf('\n')) >= 0) {
                    const QByteArray ligne = commandes.left(fin + 1);
                    commandes.remove(0, fin + 1);
                    const QList<QByteArray> mots = ligne.trimmed().split(' ');
                    const QByteArray verbe = mots.value(0).toUpper();
                    if (verbe == "STLS") {
                        vivante = envoyer(client, "-ERR pas de TLS par ce relais\r\n", 31);
                        continue;
                    }
                    regle = pourCommande(verbe);
                    plusieursLignes = verbe == "RETR" || verbe == "TOP" || ((verbe == "UIDL" || verbe == "LIST") && mots.size() == 1);
                    reponse.clear();
                    transmis = 0;
                    vivante = vivante && envoyer(serveur, ligne.constData(), ligne.size());
                }
            }
            if (vivante && (p[1].revents & (POLLIN | POLLHUP | POLLERR))) {
                const ssize_t n = ::recv(serveur, tampon, sizeof tampon, 0);
                if (n <= 0)
                    break;
                if (flux) {
                    const Regle r = regleActuelle();
                    const qint64 reste = r.faute == Flux ? r.octets - fluxTransmis : n + 1;
                    vivante = envoyer(client, tampon, std::min<qint64>(n, reste)) && n < reste;
                    fluxTransmis += n;
                    if (n >= reste)
                        ++fautes_;
                    continue;
                }
                reponse.append(tampon, n);
                switch (regle.faute) {
                case Aucune:
                case Flux:
                    vivante = envoyer(client, tampon, n);
                    break;
                case Coupure:
                    if (reponse.size() >= regle.octets) {
                        envoyer(client, tampon, regle.octets - transmis);
                        ++fautes_;
                        vivante = false;
                    } else {
                        vivante = envoyer(client, tampon, n);
                        transmis += n;
                    }
                    break;
                case CoupureAvantFin:
                    if (reponseComplete(reponse, plusieursLignes)) {
                        envoyer(client, reponse.constData(), std::max<qint64>(0, reponse.size() - regle.octets));
                        ++fautes_;
                        vivante = false;
                    }
                    break;
                case Goutte:
                    if (transmis < regle.apres) {
                        const qint64 d = std::min<qint64>(regle.apres, reponse.size()) - transmis;
                        vivante = envoyer(client, reponse.constData() + transmis, d);
                        transmis += d;
                    }
                    for (qsizetype i = transmis; vivante && i < reponse.size() && !fin_; ++i) {
                        vivante = envoyer(client, reponse.constData() + i, 1);
                        std::this_thread::sleep_for(std::chrono::milliseconds(1000 / std::max<qint64>(1, regle.octets)));
                    }
                    transmis = reponse.size();
                    if (reponseComplete(reponse, plusieursLignes))
                        ++fautes_;
                    break;
                }
            }
        }
        ::close(client);
        ::close(serveur);
    }

    int portServeur_ = 0;
    bool chiffre_ = false;
    int port_ = 0;
    int ecoute_ = -1;
    int arret_[2] = {-1, -1};
    std::atomic<bool> fin_{false};
    std::thread accueil_;
    std::mutex mutex_;
    std::vector<std::thread> connexions_;
    Regle regle_;
    int vus_ = 0;
    std::atomic<int> fautes_{0};
};

}
