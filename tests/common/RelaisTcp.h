#pragma once
// A relay on 127.0.0.1 in front of a server's port (the test MariaDB server), for tests and
// benchmarks of what crosses the link between the program and its server:
// - cut as a crash, a pulled cable or a server killed cuts a program's connection: every
//   connection under way is closed at once on both sides, and a connection opened while the
//   relay is cut is closed as soon as it is taken. The server itself goes on, for the test's
//   own connection and for a second run after the fault;
// - far: every byte delivered a set time after it came, each way, as a branch office's link
//   holds it (a request then waits twice that time for its answer);
// - counted: the round trips the clients made, each a request sent after the last answer
//   (what a request that waits costs, whatever its size); a message that waits for nothing
//   (a statement's release, the goodbye) goes with the next request and costs none.
//
//   test::RelaisTcp relais(serveurPort);
//   target.port = relais.port();   // the program goes through it
//   relais.couper();               // the link is gone
//   relais.retablir();             // the server answers again
//   relais.setDelai(50);           // 50 ms each way from now on
//   relais.remettreAZero(); ...; relais.allersRetours();   // what one action cost
//
// Where the link speaks MariaDB's protocol in clear, requetes() names each round trip (its
// first command and the start of its statement) for a reader who hunts them down.
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <set>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orv::test {

class RelaisTcp {
public:
    explicit RelaisTcp(int portServeur, int delaiMs = 0) : portServeur_(portServeur), delaiMs_(delaiMs)
    {
        ecoute_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (ecoute_ < 0 || ::bind(ecoute_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ecoute_, 64) != 0)
            return;
        socklen_t l = sizeof a;
        ::getsockname(ecoute_, reinterpret_cast<sockaddr*>(&a), &l);
        port_ = ntohs(a.sin_port);
        if (::pipe2(arret_, O_CLOEXEC) != 0)
            return;
        accueil_ = std::thread([this] { accepter(); });
    }
    ~RelaisTcp()
    {
        fin_ = true;
        if (arret_[1] >= 0)
            (void)!::write(arret_[1], "x", 1);
        if (accueil_.joinable())
            accueil_.join();
        couper();
        std::vector<std::thread> fils;
        {
            std::lock_guard<std::mutex> verrou(mutex_);
            fils.swap(connexions_);
        }
        for (std::thread& t : fils)
            t.join();
        for (int fd : {ecoute_, arret_[0], arret_[1]})
            if (fd >= 0)
                ::close(fd);
    }
    RelaisTcp(const RelaisTcp&) = delete;
    RelaisTcp& operator=(const RelaisTcp&) = delete;

    bool ok() const { return port_ > 0; }
    int port() const { return port_; }

    // Every connection under way closed on both sides, and the next ones refused, until
    // retablir(). Returns once the sockets are shut.
    void couper()
    {
        coupe_ = true;
        std::lock_guard<std::mutex> verrou(mutex_);
        for (int fd : ouverts_)
            ::shutdown(fd, SHUT_RDWR);
        ++coupures_;
    }
    void retablir() { coupe_ = false; }
    bool coupe() const { return coupe_; }
    // Connections relayed so far (taken while the relay was not cut).
    int connexions() const { return relayees_; }

    // The time each byte spends on the link, each way, for what comes from now on.
    void setDelai(int ms) { delaiMs_ = ms; }
    int delai() const { return delaiMs_; }

    // Round trips since the start or the last remettreAZero(), every connection together.
    int allersRetours() const { return allersRetours_; }
    void remettreAZero()
    {
        std::lock_guard<std::mutex> verrou(traceMutex_);
        allersRetours_ = 0;
        trace_.clear();
    }
    // Called on the relay's thread at each round trip counted, as the request arrives (the
    // client then waits for its answer): set before the clients come.
    void surRequete(std::function<void()> f) { surRequete_ = std::move(f); }
    // One line per round trip counted: MariaDB's command byte and the start of its text.
    std::vector<std::string> requetes() const
    {
        std::lock_guard<std::mutex> verrou(traceMutex_);
        return trace_;
    }

private:
    using Horloge = std::chrono::steady_clock;
    struct Morceau {
        Horloge::time_point du;
        std::string octets;
    };

    void accepter()
    {
        for (;;) {
            pollfd p[2] = {{ecoute_, POLLIN, 0}, {arret_[0], POLLIN, 0}};
            if (::poll(p, 2, -1) < 0 || fin_ || (p[1].revents & POLLIN))
                return;
            const int client = ::accept4(ecoute_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            if (coupe_) {
                ::close(client);
                continue;
            }
            ++relayees_;
            std::lock_guard<std::mutex> verrou(mutex_);
            connexions_.emplace_back([this, client] { relayer(client); });
        }
    }

    static bool envoyer(int fd, const char* d, ssize_t n)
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

    void noterSuite(const char* d, ssize_t n)
    {
        const std::string nom = nomRequete(d, n);
        std::lock_guard<std::mutex> verrou(traceMutex_);
        if (!trace_.empty() && !nom.empty())
            trace_.back() += " + " + nom;
    }

    // A request that starts a round trip: counted, and named when it reads as MariaDB's.
    void noterRequete(const char* d, ssize_t n)
    {
        const std::string ligne = nomRequete(d, n);
        {
            std::lock_guard<std::mutex> verrou(traceMutex_);
            ++allersRetours_;
            trace_.push_back(ligne);
        }
        if (surRequete_)
            surRequete_();
    }

    static std::string nomRequete(const char* d, ssize_t n)
    {
        std::string ligne;
        if (n >= 5) {
            const unsigned char commande = static_cast<unsigned char>(d[4]);
            static const char* const noms[] = {"sleep", "quit", "init_db", "query", "field_list", "create_db",
                                               "drop_db", "refresh", "shutdown", "statistics", "process_info",
                                               "connect", "kill", "debug", "ping"};
            if (d[3] != 0)
                ligne = "(suite) ";
            else if (commande < sizeof noms / sizeof *noms)
                ligne = noms[commande];
            else if (commande == 0x16)
                ligne = "prepare";
            else if (commande == 0x17)
                ligne = "execute";
            else if (commande == 0x19)
                ligne = "close_stmt";
            else if (commande == 0x1a)
                ligne = "reset_stmt";
            else if (commande == 0x1c)
                ligne = "fetch";
            else
                ligne = "0x" + std::to_string(commande);
            if (commande == 0x03 || commande == 0x16)
                ligne += ' ' + std::string(d + 5, size_t(std::min<ssize_t>(n - 5, 120)));
        }
        return ligne;
    }

    void relayer(int client)
    {
        const int serveur = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(portServeur_));
        if (serveur < 0 || ::connect(serveur, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            ::close(client);
            if (serveur >= 0)
                ::close(serveur);
            return;
        }
        for (int fd : {client, serveur}) {
            const int un = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &un, sizeof un);
        }
        {
            std::lock_guard<std::mutex> verrou(mutex_);
            ouverts_.insert(client);
            ouverts_.insert(serveur);
            // A cut that came between the accept and now.
            if (coupe_) {
                ::shutdown(client, SHUT_RDWR);
                ::shutdown(serveur, SHUT_RDWR);
            }
        }
        {
            std::lock_guard<std::mutex> verrou(traceMutex_);
            trace_.push_back("(connexion " + std::to_string(client) + ")");
        }
        // Per way (0 from the client, 1 from the server): what waits for its time on the link.
        std::deque<Morceau> enRoute[2];
        bool fermee[2] = {false, false};
        // The server spoke last (or the connection begins): the client's next bytes wait for
        // an answer.
        bool serveurAParle = true;
        char tampon[65536];
        for (bool vivante = true; vivante && !fin_;) {
            const Horloge::time_point maintenant = Horloge::now();
            int attente = 1000;
            for (const auto& f : enRoute)
                if (!f.empty())
                    attente = std::min<int>(attente, int(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(f.front().du - maintenant).count())));
            pollfd p[2] = {{client, short(fermee[0] ? 0 : POLLIN), 0}, {serveur, short(fermee[1] ? 0 : POLLIN), 0}};
            if (::poll(p, 2, attente) < 0)
                break;
            for (int i = 0; i < 2 && vivante; ++i) {
                if (fermee[i] || !(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::recv(p[i].fd, tampon, sizeof tampon, 0);
                if (coupe_) {
                    vivante = false;
                    break;
                }
                if (n <= 0) {
                    // What was already on its way still arrives (below) when the link is only far.
                    fermee[i] = true;
                    continue;
                }
                if (i == 0 && serveurAParle) {
                    noterRequete(tampon, n);
                    serveurAParle = false;
                } else if (i == 0) {
                    // A request sent with the one before, that waited for nothing.
                    noterSuite(tampon, n);
                } else if (i == 1) {
                    serveurAParle = true;
                }
                const int delai = delaiMs_;
                if (delai <= 0 && enRoute[i].empty())
                    vivante = envoyer(p[1 - i].fd, tampon, n);
                else
                    enRoute[i].push_back({Horloge::now() + std::chrono::milliseconds(delai), std::string(tampon, size_t(n))});
            }
            const Horloge::time_point apres = Horloge::now();
            for (int i = 0; i < 2 && vivante; ++i)
                while (!enRoute[i].empty() && enRoute[i].front().du <= apres) {
                    const std::string& o = enRoute[i].front().octets;
                    vivante = envoyer(i == 0 ? serveur : client, o.data(), ssize_t(o.size()));
                    enRoute[i].pop_front();
                    if (!vivante)
                        break;
                }
            // A side that closed: the other one closes once what it sent before has arrived.
            for (int i = 0; i < 2 && vivante; ++i)
                if (fermee[i] && enRoute[i].empty())
                    vivante = false;
            if (coupe_)
                vivante = false;
        }
        {
            std::lock_guard<std::mutex> verrou(mutex_);
            ouverts_.erase(client);
            ouverts_.erase(serveur);
        }
        {
            std::lock_guard<std::mutex> verrou(traceMutex_);
            trace_.push_back("(fin " + std::to_string(client) + ")");
        }
        ::close(client);
        ::close(serveur);
    }

    int portServeur_ = 0;
    int port_ = 0;
    int ecoute_ = -1;
    int arret_[2] = {-1, -1};
    std::atomic<bool> fin_{false};
    std::atomic<bool> coupe_{false};
    std::atomic<int> relayees_{0};
    std::atomic<int> delaiMs_{0};
    int coupures_ = 0;
    std::thread accueil_;
    std::mutex mutex_;
    std::vector<std::thread> connexions_;
    std::set<int> ouverts_;
    mutable std::mutex traceMutex_;
    int allersRetours_ = 0;
    std::vector<std::string> trace_;
    std::function<void()> surRequete_;
};

}
