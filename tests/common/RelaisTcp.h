#pragma once
// A relay on 127.0.0.1 in front of a server's port (the test MariaDB server), that the test
// cuts as a crash, a pulled cable or a server killed cuts a program's connection: every
// connection under way is closed at once on both sides, and a connection opened while the
// relay is cut is closed as soon as it is taken. The server itself goes on, for the test's
// own connection and for a second run after the fault.
//
//   test::RelaisTcp relais(serveurPort);
//   target.port = relais.port();   // the program goes through it
//   relais.couper();               // the link is gone
//   relais.retablir();             // the server answers again
#include <arpa/inet.h>
#include <atomic>
#include <fcntl.h>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <set>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orv::test {

class RelaisTcp {
public:
    explicit RelaisTcp(int portServeur) : portServeur_(portServeur)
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

private:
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
        char tampon[65536];
        for (bool vivante = true; vivante && !fin_;) {
            pollfd p[2] = {{client, POLLIN, 0}, {serveur, POLLIN, 0}};
            if (::poll(p, 2, 1000) < 0)
                break;
            for (int i = 0; i < 2 && vivante; ++i) {
                if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                const ssize_t n = ::recv(p[i].fd, tampon, sizeof tampon, 0);
                vivante = n > 0 && !coupe_ && envoyer(p[1 - i].fd, tampon, n);
            }
        }
        {
            std::lock_guard<std::mutex> verrou(mutex_);
            ouverts_.erase(client);
            ouverts_.erase(serveur);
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
    int coupures_ = 0;
    std::thread accueil_;
    std::mutex mutex_;
    std::vector<std::thread> connexions_;
    std::set<int> ouverts_;
};

}
