#pragma once

// zarvikctl's commands run in the test's own process on scripted ports: each port name the
// test scripts is a FakePort with that script, any other name is missing. What the command
// writes is collected, and what each port saw is kept after the command has closed it.

#include "Context.h"
#include "FakePort.h"
#include "Zarvikctl.h"
#include "ZarvikctlRun.h"

#include <QMap>
#include <memory>

namespace ctltest {

// What a port saw: the device's cells when the command let go of it, every byte sent to it.
struct PortRecord
{
    zarvik::CellImage cells{};
    QByteArray sent;
    int opens = 0;
};

class RecordedPort : public FakePort
{
public:
    RecordedPort(const Script &script, std::shared_ptr<PortRecord> record)
        : FakePort(script), m_record(std::move(record))
    {
    }
    ~RecordedPort() override
    {
        m_record->cells = cells();
        m_record->sent = sent();
        m_record->opens = opens();
    }

private:
    std::shared_ptr<PortRecord> m_record;
};

struct InProcessRun : Run
{
    QMap<QString, std::shared_ptr<PortRecord>> ports; // by name, the ports the command made
};

// Runs `zarvikctl arguments` with `scripts` as its ports.
inline InProcessRun runInProcess(const QStringList &arguments,
                                 const QMap<QString, FakePort::Script> &scripts)
{
    InProcessRun run;
    zarvik::ctl::Context context;
    context.console = zarvik::ctl::Console(
        [&run](bool error, const QString &text) { (error ? run.err : run.out) += text; });
    context.ports = [&](const QString &name) -> std::unique_ptr<zarvik::BytePort> {
        FakePort::Script script;
        if (scripts.contains(name))
            script = scripts.value(name);
        else
            script.refuseOpen = zarvik::PortError::NotFound;
        auto record = std::make_shared<PortRecord>();
        run.ports.insert(name, record);
        return std::make_unique<RecordedPort>(script, record);
    };
    run.exitCode = zarvik::ctl::runZarvikctl(context, arguments);
    return run;
}

} // namespace ctltest
