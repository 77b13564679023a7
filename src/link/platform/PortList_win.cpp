#include "PortList.h"

#include <QMap>
#include <QRegularExpression>
#include <algorithm>

#include <windows.h>
// clang-format off: setupapi.h needs windows.h first
#include <devguid.h>
#include <setupapi.h>
// clang-format on

namespace zarvik {

namespace {
// "COM7" → 7, for the order in which the ports are listed; 0 for any other name.
int portNumber(const QString &name)
{
    // Names that do not match give 0, and so does a number too large for an int, since toInt()
    // fails; callers read 0 as "not a COM port".
    static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = com.match(name);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString registryString(HKEY key, const wchar_t *value)
{
    wchar_t buffer[256] = {};
    // One character is held back from the size, so the zeroed buffer stays terminated even if the
    // stored string has no terminator. A longer value makes the call fail and gives an empty
    // string.
    DWORD size = sizeof buffer - sizeof(wchar_t);
    DWORD type = 0;
    if (RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE *>(buffer), &size) !=
            ERROR_SUCCESS ||
        type != REG_SZ)
        return {};
    return QString::fromWCharArray(buffer).trimmed();
}

QString deviceProperty(HDEVINFO devices, SP_DEVINFO_DATA &device, DWORD property)
{
    wchar_t buffer[256] = {};
    if (!SetupDiGetDeviceRegistryPropertyW(devices, &device, property, nullptr,
                                           reinterpret_cast<BYTE *>(buffer),
                                           sizeof buffer - sizeof(wchar_t), nullptr))
        return {};
    return QString::fromWCharArray(buffer).trimmed();
}

// The ports Windows has installed a driver for, with the names Windows gives them
// ("USB Serial Port (COM7)").
void addInstalledPorts(QMap<QString, PortInfo> &ports)
{
    HDEVINFO devices = SetupDiGetClassDevsW(&GUID_DEVCLASS_PORTS, nullptr, nullptr, DIGCF_PRESENT);
    if (devices == INVALID_HANDLE_VALUE)
        return;
    SP_DEVINFO_DATA device{};
    device.cbSize = sizeof device;
    for (DWORD i = 0; SetupDiEnumDeviceInfo(devices, i, &device); ++i) {
        HKEY key = SetupDiOpenDevRegKey(devices, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
        if (key == INVALID_HANDLE_VALUE)
            continue;
        const QString name = registryString(key, L"PortName");
        // The FTDI driver keeps the adapter's latency timer beside the port's name.
        DWORD latency = 0;
        DWORD latencySize = sizeof latency;
        const bool hasLatency = RegGetValueW(key, nullptr, L"LatencyTimer", RRF_RT_REG_DWORD,
                                             nullptr, &latency, &latencySize) == ERROR_SUCCESS;
        RegCloseKey(key);
        if (portNumber(name) == 0) // printer ports (LPT1) share the class
            continue;
        PortInfo &info = ports[name.toUpper()];
        info.portName = name;
        info.location = name;
        info.description = deviceProperty(devices, device, SPDRP_FRIENDLYNAME);
        info.manufacturer = deviceProperty(devices, device, SPDRP_MFG);
        if (hasLatency)
            info.latencyMs = int(latency);
    }
    SetupDiDestroyDeviceInfoList(devices);
}

// Every port the serial drivers have announced, also those without an installed device
// (virtual ports, Wine's mapped terminals).
void addAnnouncedPorts(QMap<QString, PortInfo> &ports)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return;
    // Both lengths are input and output of RegEnumValueW, so they are set afresh on each pass; the
    // name length counts characters, the data size bytes.
    for (DWORD i = 0;; ++i) {
        wchar_t valueName[256] = {};
        DWORD nameLength = 255;
        wchar_t data[64] = {};
        DWORD dataSize = sizeof data - sizeof(wchar_t);
        DWORD type = 0;
        if (RegEnumValueW(key, i, valueName, &nameLength, nullptr, &type,
                          reinterpret_cast<BYTE *>(data), &dataSize) != ERROR_SUCCESS)
            break;
        const QString name = QString::fromWCharArray(data).trimmed();
        // The port name is in the value's data, not in its name. A port already in the map is left
        // alone, which keeps the description from the installed device.
        if (type != REG_SZ || portNumber(name) == 0 || ports.contains(name.toUpper()))
            continue;
        PortInfo &info = ports[name.toUpper()];
        info.portName = name;
        info.location = name;
    }
    RegCloseKey(key);
}
} // namespace

// Windows names a port by its COM number, which it keeps for the adapter.
bool hasStableNames()
{
    return false;
}

QString portLocation(const QString &name)
{
    return name;
}

QList<PortInfo> availablePorts()
{
    QMap<QString, PortInfo> found;
    addInstalledPorts(found);
    addAnnouncedPorts(found);
    QList<PortInfo> ports = found.values();
    // The map is ordered as text, with COM10 before COM2; comparing numbers puts COM2 first.
    std::sort(ports.begin(), ports.end(), [](const PortInfo &a, const PortInfo &b) {
        return portNumber(a.location) < portNumber(b.location);
    });
    return ports;
}

} // namespace zarvik
