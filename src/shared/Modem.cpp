/*
 * Drives a modem over one serial port shared by the whole process, with an exchange of command and
 * answer built on plain writes and reads. Start-up opens the port, resets the modem, then tries
 * the caller-number commands until one is answered with "OK". It does not test the opening itself:
 * on a closed port the first command fails and ends the start-up. The pauses block the calling
 * thread.
 */
#include "shared/Modem.h"

#include "shared/ProgramState.h"
#include "shared/settings/KeysTelephonie.h"
#include "shared/Yield.h"

#include <QThread>

namespace orv {

ModemPort& ModemPort::instance()
{
    static ModemPort* port = new ModemPort;  // lives for the run, like the control it stands for
    return *port;
}

Outcome ModemPort::open(const QString& device)
{
    if (port_.isOpen())
        return Outcome::success();
    if (device.isEmpty())
        return Outcome::refusal(QStringLiteral("Aucun port série n'est désigné"));
    port_.setPortName(device);
    if (!port_.open(QIODevice::ReadWrite))
        return Outcome::failure({}, {}, 0, port_.errorString());
    port_.setBaudRate(QSerialPort::Baud9600);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(QSerialPort::NoParity);
    port_.setStopBits(QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    return Outcome::success();
}

bool ModemPort::isOpen() const { return port_.isOpen(); }

void ModemPort::close()
{
    if (port_.isOpen())
        port_.close();
}

QString ModemPort::device() const { return port_.portName(); }

Outcome ModemPort::write(const QString& text)
{
    if (!port_.isOpen())
        return Outcome::refusal(QStringLiteral("Le port série n'est pas ouvert"));
    // One byte is sent per character, so the text must stay within Latin-1.
    const QByteArray bytes = text.toLatin1();
    if (port_.write(bytes) != bytes.size())
        return Outcome::failure({}, {}, 0, port_.errorString());
    // Sent now: the answer is read right after, before the event loop runs again.
    port_.waitForBytesWritten(100);
    return Outcome::success();
}

void ModemPort::pull()
{
    // Takes in what the port holds without waiting, whether or not the event loop ran.
    if (port_.isOpen())
        port_.waitForReadyRead(0);
}

QString ModemPort::readAll()
{
    if (!port_.isOpen())
        return QString();
    pull();
    return QString::fromLatin1(port_.readAll());
}

qint64 ModemPort::bytesWaiting()
{
    if (!port_.isOpen())
        return 0;
    // bytesAvailable counts what the port object has already taken in, so the pending input is
    // pulled first.
    pull();
    return port_.bytesAvailable();
}

QString modemDevice(const QString& portCom)
{
    const QString t = portCom.trimmed();
    if (t.startsWith(QLatin1Char('/')))
        return t;
    bool ok = false;
    const int n = t.toInt(&ok);
    // The empty name makes ModemPort::open refuse with its own message instead of trying a device
    // that does not exist.
    if (!ok || n < 1)
        return QString();
    return QStringLiteral("/dev/ttyS") + QString::number(n - 1);
}

bool openModemPort()
{
    if (modem().isOpen())
        return true;
    return modem().open(modemDevice(state().setting(keys::PortCOM))).ok;
}

bool CommandeModem(const QString& commande)
{
    ModemPort& port = modem();
    if (!port.write(commande + QStringLiteral("\r\n")).ok)
        return false;
    processPendingEvents();
    // Pieces are joined before the search because "OK" may arrive split across two reads.
    QString answer = port.readAll();
    for (int i = 0; i < 10 && !answer.contains(QLatin1String("OK")); ++i) {
        processPendingEvents();
        answer += port.readAll();
        QThread::msleep(20);
    }
    return answer.contains(QLatin1String("OK"));
}

void InitialiserModem()
{
    // The default is stored in the settings and not just used here, since openModemPort reads the
    // setting again each time it has to open the port.
    if (state().setting(keys::PortCOM).isEmpty())
        state().setSetting(keys::PortCOM, QStringLiteral("3"));
    openModemPort();
    processPendingEvents();
    QThread::msleep(300);
    if (!CommandeModem(QStringLiteral("ATZ")))
        return;
    bool first = true;
    for (const char* command : CallerIdCommands) {
        // The pause falls between two attempts, so a modem that accepts the first command is not
        // kept waiting.
        if (!first)
            QThread::msleep(300);
        first = false;
        if (CommandeModem(QLatin1String(command)))
            return;
    }
}

}
