#pragma once
#include <QSerialPort>
#include <QString>

#include "shared/Outcome.h"

// The modem on a serial port, spoken to with Hayes (AT) commands: one port for the whole
// program, shared by dialing on the fixed line and by caller identification. The port stays
// open for the run once opened; dialing through the desktop's dialer closes it.
namespace orv {

class ModemPort {
public:
    static ModemPort& instance();

    // Opens `device` (9600 bauds, 8 bits, no parity, 1 stop bit). A port that is open
    // already stays open on its device, whatever is asked. A failure says why: in French when
    // no port is named, else the serial port's own text in `errorText`.
    Outcome open(const QString& device);
    bool isOpen() const;
    void close();
    QString device() const;

    // Writes the text as it stands. Fails when the port is closed or the write fails.
    Outcome write(const QString& text);
    // Everything received since the last read; reading empties the receive buffer.
    QString readAll();
    // Number of characters waiting to be read.
    qint64 bytesWaiting();

private:
    ModemPort() = default;
    void pull();

    QSerialPort port_;
};

inline ModemPort& modem() { return ModemPort::instance(); }

// The device of the setting "PortCOM": a device path as it stands ("/dev/ttyUSB0"), a port
// number n as the n-th serial port "/dev/ttyS<n-1>" (port 3, the default, is /dev/ttyS2).
// Empty when the setting names no port (0, negative, or no number at all).
QString modemDevice(const QString& portCom);

// Opens the modem port of the setting "PortCOM" unless it is open already.
bool openModemPort();

// Sends one AT command (given without its line end) and waits for "OK" while processing
// window events: up to ten further reads 20 ms apart. True when the answer holds "OK"; false
// too when the port is closed.
bool CommandeModem(const QString& commande);

// Start-up of caller identification: opens the port ("PortCOM" is set to "3" when empty),
// resets the modem with "ATZ" and switches on the caller's number with the first of the
// known commands that the modem accepts. Errors leave caller identification off, silently.
void InitialiserModem();

// The caller-identification commands, in the order they are tried.
inline constexpr const char* const CallerIdCommands[] = {
    "AT#CID=1", "AT+VCID=1", "AT#CLS=8#CID=1", "AT#CID=2", "AT%CCID=1", "AT%CCID=2"};

}
