#include "hubregistry.h"

#include "candbcviewform.h"
#include "canviewform.h"
#include "dbcrecords.h"
#include "dbcsendpages.h"
#include "dialogbootloader.h"
#include "dialogcanbootloader.h"
#include "dialogcan2lin.h"
#include "dialogcanrelay.h"
#include "dialogcan2pwm.h"
#include "dialogcanlinkey.h"
#include "dialogcanautobaud.h"
#include "dialogcanfiltersetting.h"
#include "dialogcanlistfilesend.h"
#include "dialogcanloadrate.h"
#include "dialogcanplayback.h"
#include "dialogcanstatus.h"
#include "dialogdecodelindata.h"
#include "dialogdevicesetting.h"
#include "dialogpwm.h"
#include "dialogpwmlistout.h"
#include "dialogpwmsniffer.h"
#include "dialogindieflashloader.h"
#include "dialogmlxflashloader.h"
#include "dialogelmosflashloader.h"
#include "dialogcanuds.h"
#include "dialogcanudsbootloader.h"
#include "dialoglinuds.h"
#include "dialoglinudsbootloader.h"
#include "dialogipconfig.h"
#include "dialoglinbootloader.h"
#include "dialoglinframe.h"
#include "dialoglinlistfilesend.h"
#include "dialoglinplayback.h"
#include "dialogsetidmode.h"
#include "dialogsifsetting.h"
#include "dialogtinychipflashloader.h"
#include "dialogsentsetting.h"
#include "formcanshowwave.h"
#include "formgbt27930.h"
#include "formkwpview.h"
#include "formmelibuview.h"
#include "formsendmelibumsgtable.h"
#include "dialogmelibusetting.h"
#include "melibureader.h"
#include "formucanview.h"
#include "dialogucansetting.h"
#include "ucanreader.h"
#include "formsenducanmsgtable.h"
#include "formeucanview.h"
#include "formsendeucanmsgtable.h"
#include "formncanview.h"
#include "formsendncanmsgtable.h"
#include "formelinsview.h"
#include "dialogelinssetting.h"
#include "elinsreader.h"
#include "formsendelinsmsgtable.h"
#include "dialogelinsplayback.h"
#include "formlumibusview.h"
#include "dialoglumibussetting.h"
#include "lumibusreader.h"
#include "formsendlumibusmsgtable.h"
#include "formsendkwpmsgtable.h"
#include "dialogkwpsetting.h"
#include "channelforms.h"
#include "formlinshowwave.h"
#include "formlinsendldf.h"
#include "formlinsendldfchanged.h"
#include "formsendlinmsgtable.h"
#include "formsendudslinmsg.h"
#include "formsendmsgtable.h"
#include "formsendsifmsgtable.h"
#include "formsendsentmsgtable.h"
#include "formsifview.h"
#include "formsentview.h"
#include "linldfviewform.h"
#include "linviewform.h"
#include "metatypes.h"
#include "pwmhooks.h"
#include "receivethread.h"
#include "threadgetcandata.h"
#include "threadgetlindata.h"
#include "threadgetsifdata.h"
#include "channelforms.h"
#include "threadgetsentdata.h"
#include "udsmetatypes.h"
#include "dialogcanserialconfig.h"
#include "dialogserialconfig.h"
#include "dialogserialtest.h"
#include "buttonbenches.h"
#include "dialogcarbnttest.h"

#include <QCoreApplication>

namespace Hub {

namespace {

Link in(const char *signal, const char *slot)
{
    return Link{Link::In, signal, slot, 0};
}

Link out(const char *signal, const char *slot)
{
    return Link{Link::Out, signal, slot, 0};
}

const Link kDevIn = in("DevStateChanged(QList<DEV_STATE>)", "on_DevStateChanged(QList<DEV_STATE>)");
const Link kClosed = out("windowClosed(int)", "subWindowClosed(int)");

const Link kCANFDIn = in("gotNewData(int,char,QList<CANFD_MSG>)", "on_gotNewData(int,char,QList<CANFD_MSG>)");
const Link kCANIn = in("gotNewData(int,char,QList<CAN_MSG>)", "on_gotNewData(int,char,QList<CAN_MSG>)");
const Link kLINIn = in("gotNewData(int,char,QList<LIN_EX_MSG>)", "on_gotNewData(int,char,QList<LIN_EX_MSG>)");

// A bus view of the other buses: records, device list, closing.
QList<Link> busViewLinks(const char *signal, const char *slot)
{
    return {in(signal, slot), kDevIn, kClosed};
}

struct Tables
{
    QList<ViewKindInfo> views;
    QList<ThreadFamilyInfo> families;
    QList<ToolInfo> tools;
};

Tables makeTables()
{
    Tables t;

    // Views, in the order in which closing views are looked up.
    t.views = {
        {ViewKind::CAN, "NewCANView_triggered", "CANView_dock", QT_TRANSLATE_NOOP("MainWindow", "CAN视图%1"),
         {kCANFDIn, kCANIn, kDevIn, kClosed,
          out("addMsgToSendList(int,char,CAN_MSG)", "on_addMsgToSendList(int,char,CAN_MSG)"),
          out("addMsgToSendList(int,char,CANFD_MSG)", "on_addMsgToSendList(int,char,CANFD_MSG)")},
         {}},
        {ViewKind::LIN, "NewLINView_triggered", "LINView_dock", QT_TRANSLATE_NOOP("MainWindow", "LIN视图%1"),
         {kDevIn, in("DevStateChanged(DEV_STATE)", "on_DevStateChanged(DEV_STATE)"), kClosed, kLINIn,
          out("addMsgToSendList(int,char,LIN_EX_MSG)", "on_addMsgToSendList(int,char,LIN_EX_MSG)")},
         {}},
        {ViewKind::LINLDF, "NewLDFView_triggered", "LINLDFView_dock",
         QT_TRANSLATE_NOOP("MainWindow", "LIN LDF视图%1"),
         {kLINIn, kDevIn, kClosed,
          out("showSignalInWaveView(DEV_STATE,int,QString,QString,int,int)",
              "onShowSignalInWaveView(DEV_STATE,int,QString,QString,int,int)")},
         {}},
        {ViewKind::CANDBC, "CANDBCView_triggered", "CANDBCView_dock",
         QT_TRANSLATE_NOOP("MainWindow", "CAN DBC视图%1"),
         {kCANFDIn, kCANIn, kDevIn, kClosed,
          out("showSignalInWaveView(DEV_STATE,int,DBC_MESSAGE,DBC_SIGNAL,int,int)",
              "onShowSignalInWaveView(DEV_STATE,int,DBC_MESSAGE,DBC_SIGNAL,int,int)")},
         {}},
        {ViewKind::GBT27930, "CANGBT27930View_triggered", "GBT27930View_dock",
         QT_TRANSLATE_NOOP("MainWindow", "GBT27930视图%1"), {kCANFDIn, kCANIn, kDevIn, kClosed}, {}},
        {ViewKind::SENT, "NewSentView_triggered", "SENTView_dock", QT_TRANSLATE_NOOP("MainWindow", "SENT视图%1"),
         busViewLinks("gotNewData(int,char,QList<SENT_MSG>)", "on_gotNewData(int,char,QList<SENT_MSG>)"), {}},
        {ViewKind::SIF, "NewSifView_triggered", "SIFView_dock", QT_TRANSLATE_NOOP("MainWindow", "SIF视图%1"),
         busViewLinks("gotNewData(int,char,QList<SIF_MSG>)", "on_gotNewData(int,char,QList<SIF_MSG>)"), {}},
        {ViewKind::MeLiBu, "NewMeLiBuView_triggered", "MeLiBuView_dock",
         QT_TRANSLATE_NOOP("MainWindow", "MeLiBu视图%1"),
         busViewLinks("gotNewData(int,char,QList<MELIBU2_MSG>)", "on_gotNewData(int,char,QList<MELIBU2_MSG>)"), {}},
        {ViewKind::ELINS, "NewELINSView_triggered", "ELINView_dock", QT_TRANSLATE_NOOP("MainWindow", "ELINS视图%1"),
         busViewLinks("gotNewData(int,char,QList<ELINS_MSG>)", "on_gotNewData(int,char,QList<ELINS_MSG>)"), {}},
        {ViewKind::LUMIBUS, "NewLUMIBUSView_triggered", "LUMIBUSView_dock",
         QT_TRANSLATE_NOOP("MainWindow", "LUMIBUS视图%1"),
         busViewLinks("gotNewData(int,char,QList<LUMIBUS_MSG>)", "on_gotNewData(int,char,QList<LUMIBUS_MSG>)"), {}},
        {ViewKind::UCAN, "NewUCANView_triggered", "UCANView_dock", QT_TRANSLATE_NOOP("MainWindow", "UCAN视图%1"),
         busViewLinks("gotNewData(int,char,QList<UCAN_RAW_MSG>)", "on_gotNewData(int,char,QList<UCAN_RAW_MSG>)"),
         {}},
        {ViewKind::EUCAN, "NewEUCANView_triggered", "EUCANView_dock", QT_TRANSLATE_NOOP("MainWindow", "EUCAN视图%1"),
         busViewLinks("gotNewData(int,char,QList<UCAN_RAW_MSG>)", "on_gotNewData(int,char,QList<UCAN_RAW_MSG>)"),
         {}},
        {ViewKind::NCAN, "NewNCANView_triggered", "NCANView_dock", QT_TRANSLATE_NOOP("MainWindow", "NCAN视图%1"),
         busViewLinks("gotNewData(int,char,QList<UCAN_RAW_MSG>)", "on_gotNewData(int,char,QList<UCAN_RAW_MSG>)"),
         {}},
        {ViewKind::KWP, "NewKWPView_triggered", "KWPView_dock", QT_TRANSLATE_NOOP("MainWindow", "KWP2000视图%1"),
         busViewLinks("gotNewData(int,char,QList<KWP_MSG>)", "on_gotNewData(int,char,QList<KWP_MSG>)"), {}},
        {ViewKind::CANWave, "CANWaveView_triggered", "CANWaveView_dock",
         QT_TRANSLATE_NOOP("MainWindow", "CAN曲线视图%1"), {kCANFDIn, kCANIn, kDevIn, kClosed}, {}},
        {ViewKind::LINWave, "LINWaveView_triggered", "LINWaveView_dock",
         QT_TRANSLATE_NOOP("MainWindow", "LIN曲线视图%1"), {kLINIn, kDevIn, kClosed}, {}},
    };

    t.families = {
        {ThreadFamily::CANPort, "CAN", "setCANGetDataPauseFlag(int,int,bool)",
         {"QList<CANFD_MSG>", "QList<CAN_MSG>", "QList<ELINS_MSG>", "QList<MELIBU2_MSG>", "QList<LUMIBUS_MSG>",
          "QList<UCAN_RAW_MSG>"},
         {}},
        {ThreadFamily::LINPort, "LIN", "setLINGetDataPauseFlag(int,int,bool)", {"QList<LIN_EX_MSG>"}, {}},
        {ThreadFamily::SENT, "SENT", nullptr, {"QList<SENT_MSG>"}, {}},
        {ThreadFamily::SIF, "SIF", nullptr, {"QList<SIF_MSG>"}, {}},
    };

    using L = ToolLink;
    const QList<L> canSender{L::DevIn, L::CANFDOut, L::CANOut, L::Pause, L::Retry};
    const QList<L> bench{L::DevIn, L::CANFDIn, L::CANIn, L::CANFDSent, L::CANSent};
    const auto tool = [](Tool id, const char *slot, ToolMode mode, const char *modeText, QList<L> links) {
        ToolInfo info;
        info.tool = id;
        info.slot = slot;
        info.mode = mode;
        info.modeText = modeText;
        info.links = std::move(links);
        return info;
    };
    const ToolMode held = ToolMode::Held;
    const ToolMode each = ToolMode::PerTrigger;
    const ToolMode modal = ToolMode::Modal;

    // In the order of the Tool enumeration.
    t.tools = {
        tool(Tool::ElmosFlashLoader, "ElmosFlashLoaderAct_triggered", held, "", {L::DevIn, L::LINOut}),
        tool(Tool::TinychipFlashLoader, "TinychipFlashLoaderAct_triggered", held, "", {L::DevIn, L::LINOut}),
        tool(Tool::DecodeLINDataFile, "DecodeLINDataFileAct_triggered", modal, "", {}),
        tool(Tool::CANLINKeyConfig, "CANLINKeyConfigAct_triggered", modal, "", {}),
        tool(Tool::CANFilterSetting, "CANFilterSettingAct_triggered", each, "", {L::DevIn, L::DevOut}),
        tool(Tool::SerialCANConfig, "SerialCANConfigAct_triggered", modal, "", {}),
        tool(Tool::SerialConfig, "SerialConfigAct_triggered", modal, "", {}),
        tool(Tool::LINUDSSend, "LINUDSSend_triggered", held, "", {L::LINOut, L::DevIn}),
        tool(Tool::SendCANDataNormal, "SendCANDataNormal_triggered", held, "CSM_NORMAL",
             {L::DevIn, L::CANFDOut, L::CANOut, L::Pause, L::Retry, L::AddCAN, L::AddCANFD}),
        tool(Tool::CANDBCSend, "CANDBCSend_triggered", held, "CSM_DBC", canSender),
        tool(Tool::CANDBCChangedSend, "CANDBCChangedSend_triggered", held, "CSM_DBC_CHANGE", canSender),
        tool(Tool::SendLINDataNormal, "SendLINDataNormal_triggered", held, "LSM_NORMAL",
             {L::DevIn, L::LINOut, L::Retry, L::AddLIN}),
        tool(Tool::SetIDMode, "SetIDMode_triggered", each, "", {L::DevFromDock, L::DevOut}),
        tool(Tool::LINPlayBack, "LINPlayBack_triggered", each, "", {L::DevIn, L::Retry, L::LINOut}),
        tool(Tool::ELINSPlayBack, "ELINSPlayBack_triggered", each, "", {L::DevIn, L::Retry, L::ELINSIn, L::ELINSOut}),
        tool(Tool::LINListFileSend, "LINListFileSend_triggered", each, "", {L::DevIn, L::LINOut, L::Retry}),
        tool(Tool::CANListFileSend, "CANListFileSend_triggered", each, "",
             {L::DevIn, L::CANFDOut, L::CANOut, L::CANPause, L::Retry}),
        tool(Tool::CANPlayBack, "CANPlayBack_triggered", each, "", canSender),
        tool(Tool::CANBootloader, "CANBootloaderAct_triggered", each, "", canSender),
        tool(Tool::CANUDSBootloader, "CANUDSBootloaderAct_triggered", held, "", canSender),
        tool(Tool::LINBootloader, "LINBootloaderAct_triggered", each, "", {L::DevIn, L::LINOut}),
        tool(Tool::LINUDSBootloader, "LINUDSBootloaderAct_triggered", held, "", {L::DevIn, L::LINOut}),
        tool(Tool::CANRelay, "CANRelayAct_triggered", each, "", {L::DevIn, L::CANFDOut, L::CANOut, L::CANPause}),
        tool(Tool::CAN2LIN, "CAN2LINAct_triggered", each, "",
             {L::DevIn, L::CANFDOut, L::CANOut, L::LINOut, L::CANPause, L::LINPause}),
        tool(Tool::CAN2PWM, "CAN2PWMAct_triggered", each, "", {L::DevIn, L::CANFDIn, L::CANIn}),
        tool(Tool::Bootloader, "BootloaderAct_triggered", modal, "", {}),
        tool(Tool::PWMOut, "PWMOutAct_triggered", each, "", {L::DevIn}),
        tool(Tool::PWMSniffer, "PWMSnifferAct_triggered", each, "", {L::DevIn}),
        tool(Tool::PWMListOut, "PWMListOutLAct_triggered", each, "", {L::DevIn}),
        tool(Tool::SendKWPDataNormal, "SendKWPDataNormal_triggered", held, "KWP_SSM_NORMAL",
             {L::DevIn, L::Retry, L::KWPOut}),
        tool(Tool::SerialTest, "SerialTestAct_triggered", each, "", {}),
        tool(Tool::LDFSend, "LDFSend_triggered", each, "", {L::Retry, L::DevIn, L::DevOut}),
        tool(Tool::CANStatus, "CANStatusAct_triggered", each, "", {L::DevIn}),
        tool(Tool::MLXFlashLoader, "MLXFlashLoaderAct_triggered", held, "", {L::DevIn, L::LINOut}),
        tool(Tool::LDFListSend, "LDFListSend_triggered", held, "LSM_LDF", {L::DevIn, L::LINOut, L::Retry}),
        tool(Tool::LDFListSendChanged, "LDFListSendChanged_triggered", held, "LSM_LDF_CHANGE",
             {L::DevIn, L::LINOut, L::Retry}),
        tool(Tool::CANBusLoadRate, "CANBusLoadRate_triggered", each, "", {L::CANFDIn, L::CANIn, L::LINIn, L::DevIn}),
        tool(Tool::CANBusUDS, "CANBusUDS_triggered", each, "", {L::CANFDOut, L::CANOut, L::DevIn}),
        tool(Tool::IndieFlashLoader, "IndieFlashLoaderAct_triggered", held, "", {L::DevIn, L::LINOut}),
        tool(Tool::ButtonTest, "on_ButtonTestAct", each, "", {L::LINOut}),
        tool(Tool::CarButtonTest, "on_CarButtonTestAct", each, "", bench),
        tool(Tool::CarButtonTestUMAT, "on_CarButtonTestActUMAT", each, "", bench),
        tool(Tool::CarButtonTestPAVO, "on_CarButtonTestActPAVO", each, "", bench),
        tool(Tool::CarButtonTestGL6Y, "on_CarButtonTestActGL6Y", each, "", bench),
        tool(Tool::CarButtonTestTW4K, "on_CarButtonTestActTW4K", each, "", bench),
        tool(Tool::CarButtonTestJD9S, "on_CarButtonTestActJD9S", each, "", bench),
        tool(Tool::CarButtonTestBH7R, "on_CarButtonTestActBH7R", each, "", bench),
        tool(Tool::CarButtonTestBH7R_KB, "on_CarButtonTestActBH7R_KB", each, "", bench),
        tool(Tool::CarButtonTestBH7R_P, "on_CarButtonTestActBH7R_P", each, "", bench + QList<L>{L::LINOut}),
        tool(Tool::CarButtonTestR362, "on_CarButtonTestActR362", each, "", bench),
        tool(Tool::SendSentDataNormal, "SendSentDataNormal_triggered", held, "SSM_NORMAL", {L::DevIn, L::Retry}),
        tool(Tool::SendELINSDataNormal, "SendELINSDataNormal_triggered", held, "ELSSM_NORMAL", {L::DevIn, L::Retry}),
        tool(Tool::SendMeLiBuDataNormal, "SendMeLiBuDataNormal_triggered", held, "MELIBUSM_NORMAL",
             {L::DevIn, L::Retry}),
        tool(Tool::SendLUMIBUSDataNormal, "SendLUMIBUSDataNormal_triggered", held, "LUMIBUS_SSM_NORMAL",
             {L::DevIn, L::Retry}),
        tool(Tool::SendEUCANDataNormal, "SendEUCANDataNormal_triggered", held, "EUCAN_SSM_NORMAL",
             {L::DevIn, L::Retry}),
        // The UART-CAN window takes the EUCAN raw mode; it has no mode of its own.
        tool(Tool::SendUCANDataNormal, "SendUCANDataNormal_triggered", held, "EUCAN_SSM_RAW", {L::DevIn, L::Retry}),
        tool(Tool::SendNCANDataNormal, "SendNCANDataNormal_triggered", held, "NCAN_SSM_NORMAL", {L::DevIn, L::Retry}),
        tool(Tool::SendSifDataNormal, "SendSifDataNormal_triggered", held, "SIF_SSM_NORMAL", {L::DevIn, L::Retry}),
        tool(Tool::LINUDSListSend, "LINUDSListSend_triggered", held, "LSM_UDS", {L::DevIn, L::LINOut, L::Retry}),
        tool(Tool::ConfigIPAddr, "ConfigIPAddrAct_triggered", each, "", {}),
    };
    Q_ASSERT(t.views.size() == kViewKindCount);
    Q_ASSERT(t.families.size() == kThreadFamilyCount);
    Q_ASSERT(t.tools.size() == kToolCount);
    return t;
}

// The tables themselves, without the built-in registrations (used by the
// setters, which registerBuiltInClasses calls).
Tables &rawTables()
{
    static Tables tables = makeTables();
    return tables;
}

// The tables with the built-in classes registered.
Tables &tables()
{
    registerBuiltInClasses();
    return rawTables();
}

} // namespace

const ViewKindInfo &viewKind(ViewKind kind)
{
    return tables().views.at(int(kind));
}

QList<ViewKind> allViewKinds()
{
    QList<ViewKind> kinds;
    for (const ViewKindInfo &info : qAsConst(tables().views))
        kinds << info.kind;
    return kinds;
}

bool viewKindForDockName(const QString &dockObjectName, ViewKind *kind)
{
    // The order of the saved-views table: no prefix of an earlier entry is
    // the start of a later one's names.
    static const ViewKind order[] = {
        ViewKind::CAN,     ViewKind::LIN,   ViewKind::CANDBC,  ViewKind::LINLDF, ViewKind::CANWave, ViewKind::LINWave,
        ViewKind::GBT27930, ViewKind::ELINS, ViewKind::MeLiBu, ViewKind::LUMIBUS, ViewKind::UCAN,   ViewKind::EUCAN,
        ViewKind::NCAN,    ViewKind::SENT,  ViewKind::SIF,     ViewKind::KWP,
    };
    for (ViewKind k : order) {
        if (dockObjectName.startsWith(QLatin1String(viewKind(k).dockPrefix))) {
            *kind = k;
            return true;
        }
    }
    return false;
}

void setViewFactory(ViewKind kind, ViewFactory factory)
{
    rawTables().views[int(kind)].create = std::move(factory);
}

const ThreadFamilyInfo &threadFamily(ThreadFamily family)
{
    return tables().families.at(int(family));
}

void setThreadFactory(ThreadFamily family, ThreadFactory factory)
{
    rawTables().families[int(family)].create = std::move(factory);
}

const ToolInfo &toolInfo(Tool tool)
{
    return tables().tools.at(int(tool));
}

ToolInfo &mutableToolInfo(Tool tool)
{
    return tables().tools[int(tool)];
}

void setToolFactory(Tool tool, ToolFactory factory)
{
    rawTables().tools[int(tool)].create = std::move(factory);
}

void registerBuiltInClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    registerCoreMetaTypes();

    // Each subsystem adds its classes here, one line per entry, e.g.
    //   setViewFactory(ViewKind::CAN, viewFactory<CANViewForm>());
    //   setThreadFactory(ThreadFamily::CANPort, threadFactory<ThreadGetCANData>());
    //   setToolFactory(Tool::SendCANDataNormal, toolFactoryWithMode<FormSendMsgTable>());
    //   setToolFactory(Tool::CANStatus, toolFactory<DialogCANStatus>());
    // together with the registration of its record types' meta types.
    setToolFactory(Tool::ConfigIPAddr, toolFactory<DialogIPConfig>());
    setViewFactory(ViewKind::CAN, viewFactory<CANViewForm>());
    registerDBCMetaTypes();
    setViewFactory(ViewKind::CANDBC, viewFactory<CANDBCViewForm>());
    setViewFactory(ViewKind::CANWave, viewFactory<FormCANShowWave>());
    setViewFactory(ViewKind::LINWave, viewFactory<FormLINShowWave>());
    setThreadFactory(ThreadFamily::CANPort, threadFactory<ThreadGetCANData>());
    setToolFactory(Tool::SendCANDataNormal, toolFactoryWithMode<FormSendMsgTable>());
    setToolFactory(Tool::CANListFileSend, toolFactory<DialogCANListFileSend>());
    setToolFactory(Tool::CANPlayBack, toolFactory<DialogCANPlayback>());
    setToolFactory(Tool::CANStatus, toolFactory<DialogCANStatus>());
    setToolFactory(Tool::CANFilterSetting, toolFactory<DialogCANFilterSetting>());
    setToolFactory(Tool::CANBusLoadRate, toolFactory<DialogCANLoadRate>());
    setViewFactory(ViewKind::GBT27930, viewFactory<FormGBT27930>());
    DialogDeviceSetting::setBaudDetector(&DialogCANAutoBaud::runDetection);
    registerUdsMetaTypes();
    setToolFactory(Tool::CANBusUDS, toolFactory<DialogCANUDS>());
    registerDbcSendPages();
    setToolFactory(Tool::CANDBCSend, toolFactoryWithMode<FormSendMsgTable>());
    setToolFactory(Tool::CANDBCChangedSend, toolFactoryWithMode<FormSendMsgTable>());
    setToolFactory(Tool::CANUDSBootloader, toolFactory<DialogCANUDSBootloader>());
    setToolFactory(Tool::LINUDSSend, toolFactory<DialogLINUDS>());
    setToolFactory(Tool::LINUDSBootloader, toolFactory<DialogLINUDSBootloader>());
    setViewFactory(ViewKind::LIN, viewFactory<LINViewForm>());
    setThreadFactory(ThreadFamily::LINPort, threadFactory<ThreadGetLINData>());
    setToolFactory(Tool::SendLINDataNormal, toolFactoryWithMode<FormSendLINMsgTable>());
    setToolFactory(Tool::LINPlayBack, toolFactory<DialogLINPlayback>());
    {
        FormSendLINMsgTable::PageKind ldf;
        ldf.create = [](const QList<DEV_STATE> &list) -> LinSendPage * { return new FormLINSendLDF(list); };
        ldf.relaysDevState = true;
        FormSendLINMsgTable::registerPageKind(QStringLiteral("LSM_LDF"), ldf);
        FormSendLINMsgTable::PageKind change;
        change.create = [](const QList<DEV_STATE> &list) -> LinSendPage * { return new FormLINSendLDFChanged(list); };
        FormSendLINMsgTable::registerPageKind(QStringLiteral("LSM_LDF_CHANGE"), change);
    }
    setToolFactory(Tool::LDFListSend, toolFactoryWithMode<FormSendLINMsgTable>());
    setToolFactory(Tool::LDFListSendChanged, toolFactoryWithMode<FormSendLINMsgTable>());
    {
        FormSendLINMsgTable::PageKind uds;
        uds.create = [](const QList<DEV_STATE> &list) -> LinSendPage * { return new FormSendUDSLINMsg(list); };
        FormSendLINMsgTable::registerPageKind(QStringLiteral("LSM_UDS"), uds);
    }
    setToolFactory(Tool::LINUDSListSend, toolFactoryWithMode<FormSendLINMsgTable>());
    setToolFactory(Tool::SetIDMode, toolFactory<DialogSetIDMode>());
    setToolFactory(Tool::LINListFileSend, toolFactory<DialogLINListFileSend>());
    setViewFactory(ViewKind::LINLDF, viewFactory<LINLDFViewForm>());
    setToolFactory(Tool::LDFSend, toolFactory<DialogLINFrame>());
    setToolFactory(Tool::CAN2LIN, toolFactory<DialogCAN2LIN>());
    setToolFactory(Tool::CANRelay, toolFactory<DialogCanRelay>());
    setToolFactory(Tool::CAN2PWM, toolFactory<DialogCAN2PWM>());
    setToolFactory(Tool::CANLINKeyConfig, toolFactory<DialogCANLINKey>());
    setToolFactory(Tool::PWMOut, toolFactory<DialogPWM>());
    mutableToolInfo(Tool::PWMOut).serves = PwmHooks::outputServes;
    mutableToolInfo(Tool::PWMOut).setCurrentDevChannel = PwmHooks::outputAssign;
    setToolFactory(Tool::PWMSniffer, toolFactory<DialogPWMSniffer>());
    mutableToolInfo(Tool::PWMSniffer).serves = PwmHooks::captureServes;
    mutableToolInfo(Tool::PWMSniffer).setCurrentDevChannel = PwmHooks::captureAssign;
    setToolFactory(Tool::PWMListOut, toolFactory<DialogPWMListOut>());
    ChannelForms::setForm(ChannelForms::Port::LIN, BUS_PWM, PwmHooks::channelForm());
    setToolFactory(Tool::DecodeLINDataFile, toolFactoryParentOnly<DialogDecodeLINData>());
    setToolFactory(Tool::Bootloader, toolFactory<DialogBootloader>());
    setToolFactory(Tool::CANBootloader, toolFactory<DialogCANBootloader>());
    setToolFactory(Tool::LINBootloader, toolFactory<DialogLINBootloader>());
    setViewFactory(ViewKind::KWP, viewFactory<FormKWPView>());
    setToolFactory(Tool::SendKWPDataNormal, toolFactoryWithMode<FormSendKWPMsgTable>());
    ChannelForms::setForm(ChannelForms::Port::LIN, BUS_KWP, DialogKWPSetting::channelForm());
    setViewFactory(ViewKind::SIF, viewFactory<FormSifView>());
    setThreadFactory(ThreadFamily::SIF, threadFactory<ThreadGetSifData>());
    setToolFactory(Tool::SendSifDataNormal, toolFactoryWithMode<FormSendSifMsgTable>());
    ChannelForms::setForm(ChannelForms::Port::LIN, BUS_SIF, DialogSifSetting::channelForm());
    setViewFactory(ViewKind::MeLiBu, viewFactory<FormMeLiBuView>());
    MelibuReader::install();
    setToolFactory(Tool::SendMeLiBuDataNormal, toolFactoryWithMode<FormSendMeLiBuMsgTable>());
    ChannelForms::setForm(ChannelForms::Port::CAN, BUS_MELIBU, DialogMeLiBuSetting::channelForm());
    setViewFactory(ViewKind::ELINS, viewFactory<FormELINSView>());
    ElinsReader::install();
    ChannelForms::setForm(ChannelForms::Port::CAN, BUS_ELINS, DialogELINSSetting::channelForm());
    setToolFactory(Tool::SendELINSDataNormal, toolFactoryWithMode<FormSendELINSMsgTable>());
    setToolFactory(Tool::ELINSPlayBack, toolFactory<DialogELINSPlayback>());
    setViewFactory(ViewKind::LUMIBUS, viewFactory<FormLUMIBUSView>());
    LumibusReader::install();
    ChannelForms::setForm(ChannelForms::Port::CAN, BUS_LUMIBUS, DialogLUMIBUSSetting::channelForm());
    setToolFactory(Tool::SendLUMIBUSDataNormal, toolFactoryWithMode<FormSendLUMIBUSMsgTable>());
    setToolFactory(Tool::IndieFlashLoader, toolFactory<DialogIndieFlashLoader>());
    setToolFactory(Tool::TinychipFlashLoader, toolFactory<DialogTinychipFlashLoader>());
    setToolFactory(Tool::MLXFlashLoader, toolFactory<DialogMLXFlashLoader>());
    setToolFactory(Tool::ElmosFlashLoader, toolFactory<DialogElmosFlashLoader>());
    setViewFactory(ViewKind::SENT, viewFactory<FormSentView>());
    setThreadFactory(ThreadFamily::SENT, threadFactory<ThreadGetSentData>());
    ChannelForms::setForm(ChannelForms::Port::LIN, BUS_SENT, DialogSentSetting::channelForm());
    setViewFactory(ViewKind::UCAN, viewFactory<FormUCANView>());
    UcanReader::install();
    setToolFactory(Tool::SendUCANDataNormal, toolFactoryWithMode<FormSendUCANMsgTable>());
    ChannelForms::setForm(ChannelForms::Port::CAN, BUS_UARTCAN, UartSettingForm::channelForm(UartSettingForm::Kind::UCAN));
    ChannelForms::setForm(ChannelForms::Port::CAN, BUS_EUCAN, UartSettingForm::channelForm(UartSettingForm::Kind::EUCAN));
    ChannelForms::setForm(ChannelForms::Port::CAN, BUS_NCAN, UartSettingForm::channelForm(UartSettingForm::Kind::NCAN));
    setViewFactory(ViewKind::EUCAN, viewFactory<FormEUCANView>());
    setToolFactory(Tool::SendEUCANDataNormal, toolFactoryWithMode<FormSendEUCANMsgTable>());
    setViewFactory(ViewKind::NCAN, viewFactory<FormNCANView>());
    setToolFactory(Tool::SendNCANDataNormal, toolFactoryWithMode<FormSendNCANMsgTable>());
    setToolFactory(Tool::SerialCANConfig, toolFactory<DialogCANSerialConfig>());
    setToolFactory(Tool::SerialConfig, toolFactory<DialogSerialConfig>());
    setToolFactory(Tool::SerialTest, toolFactoryParentOnly<DialogSerialTest>());
    // Button test benches and the LIN button test.
    setToolFactory(Tool::ButtonTest, toolFactory<ButtonBench::DialogCarBntTest>());
    // Each bench is a row of the bench table (buttonbenches.h).
    const auto bench = [](ButtonBench::Module module, bool variant = false) -> ToolFactory {
        const ButtonBench::BenchDef *def = ButtonBench::findBench(module, variant);
        Q_ASSERT(def);
        return [def](const QList<DEV_STATE> &list, const QString &, QWidget *parent) -> QWidget * {
            return new ButtonBench::ButtonBenchDialog(*def, list, parent);
        };
    };
    using ButtonBench::Module;
    setToolFactory(Tool::CarButtonTest, bench(Module::Generic));
    setToolFactory(Tool::CarButtonTestUMAT, bench(Module::UMAT));
    setToolFactory(Tool::CarButtonTestPAVO, bench(Module::UMAT, true));
    setToolFactory(Tool::CarButtonTestGL6Y, bench(Module::GL6Y));
    setToolFactory(Tool::CarButtonTestTW4K, bench(Module::TW4K));
    setToolFactory(Tool::CarButtonTestJD9S, bench(Module::JD9S));
    setToolFactory(Tool::CarButtonTestBH7R, bench(Module::BH7R));
    setToolFactory(Tool::CarButtonTestBH7R_KB, bench(Module::BH7R_KB));
    setToolFactory(Tool::CarButtonTestBH7R_P, bench(Module::BH7R_P));
    setToolFactory(Tool::CarButtonTestR362, bench(Module::R362));
    setToolFactory(Tool::SendSentDataNormal, toolFactoryWithMode<FormSendSentMsgTable>());
}

} // namespace Hub
