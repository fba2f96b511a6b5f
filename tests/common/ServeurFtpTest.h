#pragma once
// The tests' FTP server has one account and one folder for every test program: two tests
// publishing the same file name at once would read each other's bytes. A test that writes
// there holds this lock, beside the folder (never in it), for its whole run.
#include <QDir>
#include <QLockFile>
#include <memory>

namespace orv::test {

class VerrouServeurFtp {
public:
    VerrouServeurFtp()
    {
        const QString home = qEnvironmentVariable("ORV_TEST_FTP_HOME");
        if (home.isEmpty())
            return;
        verrou_ = std::make_unique<QLockFile>(QDir(home).absoluteFilePath(QStringLiteral("../tests-ftp.lock")));
        verrou_->setStaleLockTime(0);
        verrou_->lock();
    }

private:
    std::unique_ptr<QLockFile> verrou_;
};

}
