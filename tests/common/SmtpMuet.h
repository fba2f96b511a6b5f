#pragma once
// An SMTP server that falls silent, on loopback, for one test: its first `relayees`
// connections are relayed to the tests' receiver (RecepteurSmtp.h), whole, and every later
// one is accepted and never answered, as a server that hangs does. It counts the connections
// it took, so a test can tell how many times the program tried.
//
//   test::SmtpMuet muet(5);                 // five messages go through, then silence
//   st.setSetting("PorSMTP", QString::number(muet.port()));
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace orv::test {

class SmtpMuet {
public:
    // `versPort`: the receiver's port (ORV_TEST_SMTP_PLAIN_PORT), 0 for silence from the start.
    explicit SmtpMuet(int relayees, int versPort = qEnvironmentVariableIntValue("ORV_TEST_SMTP_PLAIN_PORT"))
        : relayees_(relayees), versPort_(versPort)
    {
        ecoute_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        socklen_t l = sizeof a;
        if (ecoute_ < 0 || ::bind(ecoute_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(ecoute_, 16) != 0
            || ::getsockname(ecoute_, reinterpret_cast<sockaddr*>(&a), &l) != 0)
            return;
        port_ = ntohs(a.sin_port);
        fil_ = std::thread([this] { servir(); });
    }
    ~SmtpMuet()
    {
        fin_ = true;
        if (fil_.joinable())
            fil_.join();
        std::lock_guard<std::mutex> v(mutex_);
        for (int fd : ouverts_)
            ::close(fd);
        if (ecoute_ >= 0)
            ::close(ecoute_);
    }
    SmtpMuet(const SmtpMuet&) = delete;
    SmtpMuet& operator=(const SmtpMuet&) = delete;

    int port() const { return port_; }
    // Connections taken so far, relayed or not.
    int connexions() const { return connexions_; }

private:
    struct Paire {
        int client, serveur;
    };

    static int versRecepteur(int port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(port));
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0)
            return fd;
        if (fd >= 0)
            ::close(fd);
        return -1;
    }

    void servir()
    {
        std::vector<Paire> paires;
        while (!fin_) {
            std::vector<pollfd> p{{ecoute_, POLLIN, 0}};
            for (const Paire& x : paires) {
                p.push_back({x.client, POLLIN, 0});
                p.push_back({x.serveur, POLLIN, 0});
            }
            if (::poll(p.data(), nfds_t(p.size()), 50) <= 0)
                continue;
            // Bytes each way for the pairs polled; a side that closes closes the pair.
            std::vector<Paire> gardees;
            for (size_t i = 0; i < paires.size(); ++i) {
                const Paire& x = paires[i];
                bool ferme = false;
                for (int sens = 0; sens < 2 && !ferme; ++sens) {
                    const pollfd& q = p[1 + 2 * i + size_t(sens)];
                    if (!(q.revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    char tampon[8192];
                    const ssize_t lu = ::read(q.fd, tampon, sizeof tampon);
                    const int vers = sens == 0 ? x.serveur : x.client;
                    if (lu <= 0 || ::write(vers, tampon, size_t(lu)) != lu)
                        ferme = true;
                }
                if (ferme) {
                    ::close(x.client);
                    ::close(x.serveur);
                } else {
                    gardees.push_back(x);
                }
            }
            paires.swap(gardees);
            if (p[0].revents & POLLIN) {
                const int c = ::accept(ecoute_, nullptr, nullptr);
                if (c >= 0) {
                    const int n = ++connexions_;
                    const int s = n <= relayees_ && versPort_ > 0 ? versRecepteur(versPort_) : -1;
                    if (s >= 0) {
                        paires.push_back({c, s});
                    } else {
                        // Taken and never answered; closed only when the test ends.
                        std::lock_guard<std::mutex> v(mutex_);
                        ouverts_.push_back(c);
                    }
                }
            }
        }
        for (const Paire& x : paires) {
            ::close(x.client);
            ::close(x.serveur);
        }
    }

    const int relayees_;
    const int versPort_;
    int ecoute_ = -1;
    int port_ = 0;
    std::atomic<int> connexions_{0};
    std::atomic<bool> fin_{false};
    std::mutex mutex_;
    std::vector<int> ouverts_;
    std::thread fil_;
};

}  // namespace orv::test
