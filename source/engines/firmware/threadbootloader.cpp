#include "threadbootloader.h"

#include "adapterupgrade.h"

ThreadBootloader::ThreadBootloader(int DevHandle, QString fileName)
    : QThread(nullptr)
    , m_handle(DevHandle)
    , fileName(std::move(fileName))
{
}

void ThreadBootloader::run()
{
    AdapterUpgrade::Hooks hooks;
    hooks.report = [this](const QString &text, int progress, bool state) {
        emit bootStatus(m_handle, text, progress, state);
    };
    AdapterUpgrade upgrade(AdapterUpgrade::Variant::Background, hooks);
    m_succeeded = upgrade.run(m_handle, fileName, true);
}
