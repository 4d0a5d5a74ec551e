/*
 * Builds the hub's tables of view kinds, receive-thread families, tool windows and their menus,
 * and answers lookups by enumeration value, menu or dock name. makeTables() fills the rows on
 * first use with names, signal and slot signatures and menu places; registerBuiltInClasses() then
 * adds the view and thread factories, hooks and channel forms that the rows leave open. The
 * lookups go through tables(), which runs that registration first, while the factory setters write
 * to rawTables() directly. Lookups by enumeration value use it as the list index, so the order of
 * the rows is part of the contract.
 */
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

#include <algorithm>

namespace Hub {

namespace {

// A connection from the hub to a window: the hub emits `signal` and the window has `slot`. Both
// are plain signature text, so the compiler does not check them; renaming a signal or slot, or
// changing its parameters, means changing the text here as well.
Link in(const char *signal, const char *slot)
{
    return Link{Link::In, signal, slot, 0};
}

// The opposite direction: the window emits `signal` and the hub has `slot`. Choosing the wrong
// helper still compiles, because the two differ only in the direction they store.
Link out(const char *signal, const char *slot)
{
    return Link{Link::Out, signal, slot, 0};
}

// These shared links are copied into the rows when the tables are first built, so the registry
// must not be used from another source file's static initialisers, which may run before these
// constants exist. The signatures are in Qt's normalized form, without spaces, const or
// references.
const Link kDevIn = in("DevStateChanged(QList<DEV_STATE>)", "on_DevStateChanged(QList<DEV_STATE>)");
// The int parameter is the window's way to tell the hub which view closed; every row of the view
// table carries this link, so a new view class needs a windowClosed(int) signal.
const Link kClosed = out("windowClosed(int)", "subWindowClosed(int)");

// CAN FD and classic CAN records travel in two overloads of gotNewData that differ in the list
// type alone. The CAN views therefore list both links; with one of them missing, a view would get
// no records of that type.
const Link kCANFDIn = in("gotNewData(int,char,QList<CANFD_MSG>)", "on_gotNewData(int,char,QList<CANFD_MSG>)");
const Link kCANIn = in("gotNewData(int,char,QList<CAN_MSG>)", "on_gotNewData(int,char,QList<CAN_MSG>)");
const Link kLINIn = in("gotNewData(int,char,QList<LIN_EX_MSG>)", "on_gotNewData(int,char,QList<LIN_EX_MSG>)");

// A bus view of the other buses: records, device list, closing.
QList<Link> busViewLinks(const char *signal, const char *slot)
{
    // The signal and slot given here differ from bus to bus in the record type. For SENT the
    // result is the QList<SENT_MSG> link followed by the device list link and the closing link.
    return {in(signal, slot), kDevIn, kClosed};
}

// Everything the registry knows, kept in one object so that it is built in one step. `views`,
// `families` and `tools` are indexed by their enumerations; `viewMenus` and `toolMenus` are plain
// ordered lists that callers walk from front to back.
struct Tables
{
    QList<ViewKindInfo> views;
    QList<ViewMenuInfo> viewMenus;
    QList<ThreadFamilyInfo> families;
    QList<ToolInfo> tools;
    QList<ToolMenuInfo> toolMenus;
};

// Fills every row but leaves the factories of views and thread families empty, since
// registerBuiltInClasses() sets those. It runs inside the initialisation of the static in
// rawTables(), so nothing called from here may use the registry: re-entering that initialisation
// is undefined behaviour.
Tables makeTables()
{
    Tables t;

    // Views, in the order in which closing views are looked up: name, dock,
    // title, connections, window (registered below) and menu entry.
    using VM = ViewMenu;
    // `order` is the place within the menu and need not follow the row order, because
    // viewKindsIn() sorts by it. The CAN menu has CAN 0, CANDBC 1, GBT27930 3 and CANWave 2, so it
    // lists CANWave before GBT27930. QT_TRANSLATE_NOOP only marks a text for translation and
    // yields the source text, so whoever shows it must translate it in the "MainWindow" context.
    const auto viewAt = [](VM menu, int order, const char *text, const char *icon) {
        ViewMenuEntry e;
        e.menu = menu;
        e.order = order;
        e.text = text;
        e.icon = icon;
        return e;
    };
    // The values initialise ViewKindInfo by position, so adding or moving a member there must be
    // matched here. The {} is the empty factory that setViewFactory() fills later. `dockPrefix` is
    // what viewKindForDockName() matches, so changing one makes dock names stored under the old
    // prefix unrecognisable; the ELINS prefix, for instance, is spelled ELINView_dock, without an
    // S.
    const auto view = [](ViewKind kind, const char *name, const char *dockPrefix, const char *titlePattern,
                         QList<Link> links, ViewMenuEntry entry) {
        return ViewKindInfo{kind, name, dockPrefix, titlePattern, std::move(links), {}, entry};
    };
    // The icon and text pointers in the tables refer to string literals, which live as long as the
    // program, so rows can keep them without copying.
    const char *const busIcon = ":/image/tests.png";
    // Each row must stand at the index of its ViewKind, since viewKind() reads the list by that
    // number. UCAN, EUCAN and NCAN connect to the same UCAN_RAW_MSG signal, so these links alone
    // do not tell the three buses' records apart. The LIN view also takes a second DevStateChanged
    // overload, which carries a single DEV_STATE.
    t.views = {
        view(ViewKind::CAN, "NewCANView_triggered", "CANView_dock", QT_TRANSLATE_NOOP("MainWindow", "CAN视图%1"),
             {kCANFDIn, kCANIn, kDevIn, kClosed,
              out("addMsgToSendList(int,char,CAN_MSG)", "on_addMsgToSendList(int,char,CAN_MSG)"),
              out("addMsgToSendList(int,char,CANFD_MSG)", "on_addMsgToSendList(int,char,CANFD_MSG)")},
             viewAt(VM::CAN, 0, QT_TRANSLATE_NOOP("MainWindow", "新增CAN视图"), ":/image/ordering.png")),
        view(ViewKind::LIN, "NewLINView_triggered", "LINView_dock", QT_TRANSLATE_NOOP("MainWindow", "LIN视图%1"),
             {kDevIn, in("DevStateChanged(DEV_STATE)", "on_DevStateChanged(DEV_STATE)"), kClosed, kLINIn,
              out("addMsgToSendList(int,char,LIN_EX_MSG)", "on_addMsgToSendList(int,char,LIN_EX_MSG)")},
             viewAt(VM::LIN, 0, QT_TRANSLATE_NOOP("MainWindow", "新增LIN视图"), busIcon)),
        view(ViewKind::LINLDF, "NewLDFView_triggered", "LINLDFView_dock",
             QT_TRANSLATE_NOOP("MainWindow", "LIN LDF视图%1"),
             {kLINIn, kDevIn, kClosed,
              out("showSignalInWaveView(DEV_STATE,int,QString,QString,int,int)",
                  "onShowSignalInWaveView(DEV_STATE,int,QString,QString,int,int)")},
             viewAt(VM::LIN, 1, QT_TRANSLATE_NOOP("MainWindow", "新增LDF视图"), ":/image/database.png")),
        view(ViewKind::CANDBC, "CANDBCView_triggered", "CANDBCView_dock",
             QT_TRANSLATE_NOOP("MainWindow", "CAN DBC视图%1"),
             {kCANFDIn, kCANIn, kDevIn, kClosed,
              out("showSignalInWaveView(DEV_STATE,int,DBC_MESSAGE,DBC_SIGNAL,int,int)",
                  "onShowSignalInWaveView(DEV_STATE,int,DBC_MESSAGE,DBC_SIGNAL,int,int)")},
             viewAt(VM::CAN, 1, QT_TRANSLATE_NOOP("MainWindow", "新增DBC视图"), ":/image/dbc.png")),
        view(ViewKind::GBT27930, "CANGBT27930View_triggered", "GBT27930View_dock",
             QT_TRANSLATE_NOOP("MainWindow", "GBT27930视图%1"), {kCANFDIn, kCANIn, kDevIn, kClosed},
             viewAt(VM::CAN, 3, QT_TRANSLATE_NOOP("MainWindow", "新增GBT27930视图"), ":/image/charging_pile.png")),
        view(ViewKind::SENT, "NewSentView_triggered", "SENTView_dock", QT_TRANSLATE_NOOP("MainWindow", "SENT视图%1"),
             busViewLinks("gotNewData(int,char,QList<SENT_MSG>)", "on_gotNewData(int,char,QList<SENT_MSG>)"),
             viewAt(VM::SENT, 0, QT_TRANSLATE_NOOP("MainWindow", "新增SENT视图"), busIcon)),
        view(ViewKind::SIF, "NewSifView_triggered", "SIFView_dock", QT_TRANSLATE_NOOP("MainWindow", "SIF视图%1"),
             busViewLinks("gotNewData(int,char,QList<SIF_MSG>)", "on_gotNewData(int,char,QList<SIF_MSG>)"),
             viewAt(VM::SIF, 0, QT_TRANSLATE_NOOP("MainWindow", "新增SIF视图"), busIcon)),
        view(ViewKind::MeLiBu, "NewMeLiBuView_triggered", "MeLiBuView_dock",
             QT_TRANSLATE_NOOP("MainWindow", "MeLiBu视图%1"),
             busViewLinks("gotNewData(int,char,QList<MELIBU2_MSG>)", "on_gotNewData(int,char,QList<MELIBU2_MSG>)"),
             viewAt(VM::MeLiBu, 0, QT_TRANSLATE_NOOP("MainWindow", "新增MeLiBu视图"), busIcon)),
        view(ViewKind::ELINS, "NewELINSView_triggered", "ELINView_dock", QT_TRANSLATE_NOOP("MainWindow", "ELINS视图%1"),
             busViewLinks("gotNewData(int,char,QList<ELINS_MSG>)", "on_gotNewData(int,char,QList<ELINS_MSG>)"),
             viewAt(VM::ELINS, 0, QT_TRANSLATE_NOOP("MainWindow", "新增ELINS视图"), busIcon)),
        view(ViewKind::LUMIBUS, "NewLUMIBUSView_triggered", "LUMIBUSView_dock",
             QT_TRANSLATE_NOOP("MainWindow", "LUMIBUS视图%1"),
             busViewLinks("gotNewData(int,char,QList<LUMIBUS_MSG>)", "on_gotNewData(int,char,QList<LUMIBUS_MSG>)"),
             viewAt(VM::LUMIBUS, 0, QT_TRANSLATE_NOOP("MainWindow", "新增LUMIBUS视图"), busIcon)),
        view(ViewKind::UCAN, "NewUCANView_triggered", "UCANView_dock", QT_TRANSLATE_NOOP("MainWindow", "UCAN视图%1"),
             busViewLinks("gotNewData(int,char,QList<UCAN_RAW_MSG>)", "on_gotNewData(int,char,QList<UCAN_RAW_MSG>)"),
             viewAt(VM::UCAN, 0, QT_TRANSLATE_NOOP("MainWindow", "新增UCAN视图"), busIcon)),
        view(ViewKind::EUCAN, "NewEUCANView_triggered", "EUCANView_dock",
             QT_TRANSLATE_NOOP("MainWindow", "EUCAN视图%1"),
             busViewLinks("gotNewData(int,char,QList<UCAN_RAW_MSG>)", "on_gotNewData(int,char,QList<UCAN_RAW_MSG>)"),
             viewAt(VM::EUCAN, 0, QT_TRANSLATE_NOOP("MainWindow", "新增EUCAN视图"), busIcon)),
        view(ViewKind::NCAN, "NewNCANView_triggered", "NCANView_dock", QT_TRANSLATE_NOOP("MainWindow", "NCAN视图%1"),
             busViewLinks("gotNewData(int,char,QList<UCAN_RAW_MSG>)", "on_gotNewData(int,char,QList<UCAN_RAW_MSG>)"),
             viewAt(VM::NCAN, 0, QT_TRANSLATE_NOOP("MainWindow", "新增NCAN视图"), busIcon)),
        // The K-line view comes with a channel start only.
        view(ViewKind::KWP, "NewKWPView_triggered", "KWPView_dock", QT_TRANSLATE_NOOP("MainWindow", "KWP2000视图%1"),
             busViewLinks("gotNewData(int,char,QList<KWP_MSG>)", "on_gotNewData(int,char,QList<KWP_MSG>)"), {}),
        view(ViewKind::CANWave, "CANWaveView_triggered", "CANWaveView_dock",
             QT_TRANSLATE_NOOP("MainWindow", "CAN曲线视图%1"), {kCANFDIn, kCANIn, kDevIn, kClosed},
             viewAt(VM::CAN, 2, QT_TRANSLATE_NOOP("MainWindow", "新增CAN曲线视图"), ":/image/Curve.png")),
        view(ViewKind::LINWave, "LINWaveView_triggered", "LINWaveView_dock",
             QT_TRANSLATE_NOOP("MainWindow", "LIN曲线视图%1"), {kLINIn, kDevIn, kClosed},
             viewAt(VM::LIN, 2, QT_TRANSLATE_NOOP("MainWindow", "新增LIN曲线视图"), ":/image/Curve.png")),
    };

    // The submenus of "新增视图", in the order they are added; a bus with
    // one view kind has a submenu of its own, named as its entry.
    t.viewMenus = {
        {VM::CAN, QT_TRANSLATE_NOOP("MainWindow", "新增CAN视图"), ":/image/ordering.png"},
        {VM::LIN, QT_TRANSLATE_NOOP("MainWindow", "新增LIN视图"), busIcon},
        {VM::SENT, QT_TRANSLATE_NOOP("MainWindow", "新增SENT视图"), busIcon},
        {VM::SIF, QT_TRANSLATE_NOOP("MainWindow", "新增SIF视图"), busIcon},
        {VM::ELINS, QT_TRANSLATE_NOOP("MainWindow", "新增ELINS视图"), busIcon},
        {VM::MeLiBu, QT_TRANSLATE_NOOP("MainWindow", "新增MeLiBu视图"), busIcon},
        {VM::LUMIBUS, QT_TRANSLATE_NOOP("MainWindow", "新增LUMIBUS视图"), busIcon},
        {VM::UCAN, QT_TRANSLATE_NOOP("MainWindow", "新增UCAN视图"), busIcon},
        {VM::EUCAN, QT_TRANSLATE_NOOP("MainWindow", "新增EUCAN视图"), busIcon},
        {VM::NCAN, QT_TRANSLATE_NOOP("MainWindow", "新增NCAN视图"), busIcon},
    };

    // Name, pause signal, record list types and factory of each family, in the order of
    // ThreadFamily. A null pause signature means the family has none, so code that connects it
    // must test for null first. The CAN port family also delivers ELINS, MeLiBu, LUMIBUS and UCAN
    // records; these have no family of their own, while SENT and SIF do.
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
    using M = ToolMenu;
    // The usual links of a window that sends on CAN: device list, both frame types out, pause and
    // retry. Changing this list changes every row that names it, including the DBC senders, the
    // playback and two of the firmware update windows.
    const QList<L> canSender{L::DevIn, L::CANFDOut, L::CANOut, L::Pause, L::Retry};
    // The button benches receive CAN and CAN FD records and also hear of sent ones, but have no
    // link for sending. BH7R_P appends LINOut to this list, which makes a new list and leaves the
    // shared one as it is.
    const QList<L> bench{L::DevIn, L::CANFDIn, L::CANIn, L::CANFDSent, L::CANSent};
    // Sets the members by name, unlike the view helper, so that members without a parameter here
    // keep their defaults. Two of those, `serves` and `setCurrentDevChannel`, are filled in by
    // registerBuiltInClasses() for the PWM tools.
    const auto tool = [](Tool id, const char *name, ToolMode mode, const char *modeText, QList<L> links,
                         ToolFactory create, ToolEntry entry) {
        ToolInfo info;
        info.tool = id;
        info.name = name;
        info.mode = mode;
        // The mode text is what the toolFactoryWithMode rows rely on to let several tools share
        // one window class: CSM_NORMAL, CSM_DBC and CSM_DBC_CHANGE all open FormSendMsgTable. For
        // the LIN send window the text must also equal a key passed to registerPageKind() further
        // down, as with LSM_LDF.
        info.modeText = modeText;
        info.links = std::move(links);
        info.create = std::move(create);
        info.entry = entry;
        return info;
    };
    // A menu entry: menu, place in it, text, icon.
    const auto at = [](M menu, int order, const char *text, const char *icon) {
        // As in the view table, `order` decides the place and the row position does not matter.
        // Numbers should be unique within a menu; two equal ones would fall back to the order of
        // the Tool enumeration, because toolsIn() sorts stably.
        ToolEntry e;
        e.menu = menu;
        e.order = order;
        e.text = text;
        e.icon = icon;
        return e;
    };
    // The same below a separator line.
    const auto below = [at](M menu, int order, const char *text, const char *icon) {
        // The separator belongs to the entry and moves with it when its order changes. In the
        // AdvFunc menu the entries 6, 12 and 14 have one, which gives the groups 0 to 5, 6 to 11,
        // 12 to 13 and 14 to 16; inserting an entry in front of a group means giving the separator
        // to the new first entry.
        ToolEntry e = at(menu, order, text, icon);
        e.separatorBefore = true;
        return e;
    };
    // A button bench: a row of the bench table (buttonbenches.h), named in
    // the menu by its product code.
    const auto benchWindow = [](ButtonBench::Module module, bool variant = false) -> ToolFactory {
        // The bench is looked up once, while the tables are built, and not each time a window
        // opens. The factory keeps just the pointer, so the definition has to exist as long as the
        // registry does. Q_ASSERT is compiled out of release builds, so a new row must name a
        // module and variant that the bench table really holds.
        const ButtonBench::BenchDef *def = ButtonBench::findBench(module, variant);
        Q_ASSERT(def);
        // The factory has the common ToolFactory signature; its second argument, the mode text, is
        // ignored because the bench definition already says what to show. `variant` separates two
        // tools on one module: UMAT uses Module::UMAT with false and PAVO uses the same module
        // with true.
        return [def](const QList<DEV_STATE> &list, const QString &, QWidget *parent) -> QWidget * {
            return new ButtonBench::ButtonBenchDialog(*def, list, parent);
        };
    };
    // The product code is kept apart from the text, so one translated pattern serves every bench.
    // For TW4K the row stores the pattern with %1 and the argument "TW4K", which combine to
    // 按键测试(TW4K).
    const auto benchEntry = [at](int order, const char *code) {
        ToolEntry e = at(M::ButtonTests, order, QT_TRANSLATE_NOOP("MainWindow", "按键测试(%1)"), ":/image/keyboard.png");
        e.textArg = code;
        return e;
    };
    using ButtonBench::Module;
    // Short names that keep the tool rows readable. The mode is independent of the links: the
    // modal rows below have empty link lists, and so do some PerTrigger rows, such as the serial
    // test and the IP configuration.
    const ToolMode held = ToolMode::Held;
    const ToolMode each = ToolMode::PerTrigger;
    const ToolMode modal = ToolMode::Modal;
    const char *const sendLin = ":/image/send_lin.png";
    // The text is marked for translation once and the pointer is reused by the plain send entry of
    // each bus. The variable holds the untranslated source text.
    const char *const plainSend = QT_TRANSLATE_NOOP("MainWindow", "普通发送");

    // One line per tool, in the order of the Tool enumeration: name, how it
    // is held, its connections, its window and its menu entry.
    t.tools = {
        tool(Tool::ElmosFlashLoader, "ElmosFlashLoaderAct_triggered", held, "", {L::DevIn, L::LINOut},
             toolFactory<DialogElmosFlashLoader>(), at(M::AdvFunc, 10, QT_TRANSLATE_NOOP("MainWindow", "Elmos芯片读写"), ":/image/chip.png")),
        tool(Tool::TinychipFlashLoader, "TinychipFlashLoaderAct_triggered", held, "", {L::DevIn, L::LINOut},
             toolFactory<DialogTinychipFlashLoader>(), at(M::AdvFunc, 11, QT_TRANSLATE_NOOP("MainWindow", "泰矽微芯片烧写"), ":/image/chip.png")),
        tool(Tool::DecodeLINDataFile, "DecodeLINDataFileAct_triggered", modal, "", {},
             toolFactoryParentOnly<DialogDecodeLINData>(), at(M::Tools, 4, QT_TRANSLATE_NOOP("MainWindow", "LIN数据批量解析转换"), ":/image/keyboard.png")),
        tool(Tool::CANLINKeyConfig, "CANLINKeyConfigAct_triggered", modal, "", {}, toolFactory<DialogCANLINKey>(),
             at(M::Tools, 3, QT_TRANSLATE_NOOP("MainWindow", "按键功能配置"), ":/image/keyboard.png")),
        tool(Tool::CANFilterSetting, "CANFilterSettingAct_triggered", each, "", {L::DevIn, L::DevOut},
             toolFactory<DialogCANFilterSetting>(), at(M::AdvFunc, 1, QT_TRANSLATE_NOOP("MainWindow", "CAN过滤器设置"), ":/image/filter.png")),
        tool(Tool::SerialCANConfig, "SerialCANConfigAct_triggered", modal, "", {}, toolFactory<DialogCANSerialConfig>(),
             at(M::Tools, 2, QT_TRANSLATE_NOOP("MainWindow", "CAN串口控制配置"), ":/image/serial_config.png")),
        tool(Tool::SerialConfig, "SerialConfigAct_triggered", modal, "", {}, toolFactory<DialogSerialConfig>(),
             at(M::Tools, 1, QT_TRANSLATE_NOOP("MainWindow", "LIN串口控制配置"), ":/image/serial_config.png")),
        tool(Tool::LINUDSSend, "LINUDSSend_triggered", held, "", {L::LINOut, L::DevIn}, toolFactory<DialogLINUDS>(),
             at(M::SendLIN, 4, QT_TRANSLATE_NOOP("MainWindow", "LIN UDS诊断"), ":/image/can_uds.png")),
        tool(Tool::SendCANDataNormal, "SendCANDataNormal_triggered", held, "CSM_NORMAL",
             {L::DevIn, L::CANFDOut, L::CANOut, L::Pause, L::Retry, L::AddCAN, L::AddCANFD},
             toolFactoryWithMode<FormSendMsgTable>(), at(M::SendCAN, 0, plainSend, ":/image/send_can.png")),
        tool(Tool::CANDBCSend, "CANDBCSend_triggered", held, "CSM_DBC", canSender, toolFactoryWithMode<FormSendMsgTable>(),
             at(M::SendCAN, 1, QT_TRANSLATE_NOOP("MainWindow", "DBC发送"), ":/image/dbc.png")),
        tool(Tool::CANDBCChangedSend, "CANDBCChangedSend_triggered", held, "CSM_DBC_CHANGE", canSender,
             toolFactoryWithMode<FormSendMsgTable>(), at(M::SendCAN, 2, QT_TRANSLATE_NOOP("MainWindow", "DBC发送(信号变化)"), ":/image/dbc.png")),
        tool(Tool::SendLINDataNormal, "SendLINDataNormal_triggered", held, "LSM_NORMAL",
             {L::DevIn, L::LINOut, L::Retry, L::AddLIN}, toolFactoryWithMode<FormSendLINMsgTable>(),
             at(M::SendLIN, 0, plainSend, sendLin)),
        tool(Tool::SetIDMode, "SetIDMode_triggered", each, "", {L::DevFromDock, L::DevOut}, toolFactory<DialogSetIDMode>(),
             at(M::SendLIN, 8, QT_TRANSLATE_NOOP("MainWindow", "设置从机响应数据"), ":/image/write.png")),
        tool(Tool::LINPlayBack, "LINPlayBack_triggered", each, "", {L::DevIn, L::Retry, L::LINOut},
             toolFactory<DialogLINPlayback>(), at(M::SendLIN, 6, QT_TRANSLATE_NOOP("MainWindow", "数据回放"), ":/image/backup.png")),
        tool(Tool::ELINSPlayBack, "ELINSPlayBack_triggered", each, "", {L::DevIn, L::Retry, L::ELINSIn, L::ELINSOut},
             toolFactory<DialogELINSPlayback>(), at(M::SendELINS, 1, QT_TRANSLATE_NOOP("MainWindow", "数据回放"), ":/image/backup.png")),
        tool(Tool::LINListFileSend, "LINListFileSend_triggered", each, "", {L::DevIn, L::LINOut, L::Retry},
             toolFactory<DialogLINListFileSend>(), at(M::SendLIN, 7, QT_TRANSLATE_NOOP("MainWindow", "发送列表文件"), ":/image/send_list_file.png")),
        tool(Tool::CANListFileSend, "CANListFileSend_triggered", each, "",
             {L::DevIn, L::CANFDOut, L::CANOut, L::CANPause, L::Retry}, toolFactory<DialogCANListFileSend>(),
             at(M::SendCAN, 4, QT_TRANSLATE_NOOP("MainWindow", "发送列表文件"), ":/image/send_list_file.png")),
        tool(Tool::CANPlayBack, "CANPlayBack_triggered", each, "", canSender, toolFactory<DialogCANPlayback>(),
             at(M::SendCAN, 3, QT_TRANSLATE_NOOP("MainWindow", "数据回放"), ":/image/backup.png")),
        tool(Tool::CANBootloader, "CANBootloaderAct_triggered", each, "", canSender, toolFactory<DialogCANBootloader>(),
             at(M::AdvFunc, 3, QT_TRANSLATE_NOOP("MainWindow", "CAN固件升级(自定义协议)"), ":/image/can_bootloader.png")),
        tool(Tool::CANUDSBootloader, "CANUDSBootloaderAct_triggered", held, "", canSender,
             toolFactory<DialogCANUDSBootloader>(), at(M::AdvFunc, 4, QT_TRANSLATE_NOOP("MainWindow", "CAN UDS固件升级"), ":/image/can_bootloader.png")),
        tool(Tool::LINBootloader, "LINBootloaderAct_triggered", each, "", {L::DevIn, L::LINOut},
             toolFactory<DialogLINBootloader>(), below(M::AdvFunc, 6, QT_TRANSLATE_NOOP("MainWindow", "LIN固件升级(自定义协议)"), ":/image/update.png")),
        tool(Tool::LINUDSBootloader, "LINUDSBootloaderAct_triggered", held, "", {L::DevIn, L::LINOut},
             toolFactory<DialogLINUDSBootloader>(), at(M::AdvFunc, 7, QT_TRANSLATE_NOOP("MainWindow", "LIN UDS固件升级"), ":/image/update.png")),
        tool(Tool::CANRelay, "CANRelayAct_triggered", each, "", {L::DevIn, L::CANFDOut, L::CANOut, L::CANPause},
             toolFactory<DialogCanRelay>(), at(M::AdvFunc, 2, QT_TRANSLATE_NOOP("MainWindow", "CAN中继"), ":/image/connection.png")),
        tool(Tool::CAN2LIN, "CAN2LINAct_triggered", each, "",
             {L::DevIn, L::CANFDOut, L::CANOut, L::LINOut, L::CANPause, L::LINPause}, toolFactory<DialogCAN2LIN>(),
             below(M::AdvFunc, 12, QT_TRANSLATE_NOOP("MainWindow", "CAN&&LIN互转"), ":/image/conversion.png")),
        tool(Tool::CAN2PWM, "CAN2PWMAct_triggered", each, "", {L::DevIn, L::CANFDIn, L::CANIn},
             toolFactory<DialogCAN2PWM>(), at(M::AdvFunc, 13, QT_TRANSLATE_NOOP("MainWindow", "CAN转PWM"), ":/image/conversion.png")),
        tool(Tool::Bootloader, "BootloaderAct_triggered", modal, "", {}, toolFactory<DialogBootloader>(),
             at(M::Tools, 0, QT_TRANSLATE_NOOP("MainWindow", "固件升级"), ":/image/upgrade.png")),
        tool(Tool::PWMOut, "PWMOutAct_triggered", each, "", {L::DevIn}, toolFactory<DialogPWM>(),
             below(M::AdvFunc, 14, QT_TRANSLATE_NOOP("MainWindow", "PWM输出"), ":/image/输出波形.png")),
        tool(Tool::PWMSniffer, "PWMSnifferAct_triggered", each, "", {L::DevIn}, toolFactory<DialogPWMSniffer>(),
             at(M::AdvFunc, 15, QT_TRANSLATE_NOOP("MainWindow", "PWM监控"), ":/image/监控.png")),
        tool(Tool::PWMListOut, "PWMListOutLAct_triggered", each, "", {L::DevIn}, toolFactory<DialogPWMListOut>(),
             at(M::AdvFunc, 16, QT_TRANSLATE_NOOP("MainWindow", "PWM列表输出"), ":/image/pwm_out1.svg")),
        tool(Tool::SendKWPDataNormal, "SendKWPDataNormal_triggered", held, "KWP_SSM_NORMAL",
             {L::DevIn, L::Retry, L::KWPOut}, toolFactoryWithMode<FormSendKWPMsgTable>(), at(M::SendKWP, 0, plainSend, sendLin)),
        tool(Tool::SerialTest, "SerialTestAct_triggered", each, "", {}, toolFactoryParentOnly<DialogSerialTest>(),
             at(M::Tools, 5, QT_TRANSLATE_NOOP("MainWindow", "CAN/LIN串行调试"), ":/image/serial.png")),
        tool(Tool::LDFSend, "LDFSend_triggered", each, "", {L::Retry, L::DevIn, L::DevOut, L::LINIn, L::LINOut},
             toolFactory<DialogLINFrame>(),
             at(M::SendLIN, 1, QT_TRANSLATE_NOOP("MainWindow", "LDF发送数据"), ":/image/database.png")),
        tool(Tool::CANStatus, "CANStatusAct_triggered", each, "", {L::DevIn}, toolFactory<DialogCANStatus>(),
             at(M::AdvFunc, 0, QT_TRANSLATE_NOOP("MainWindow", "CAN总线状态"), ":/image/info.png")),
        tool(Tool::MLXFlashLoader, "MLXFlashLoaderAct_triggered", held, "", {L::DevIn, L::LINOut},
             toolFactory<DialogMLXFlashLoader>(), at(M::AdvFunc, 8, QT_TRANSLATE_NOOP("MainWindow", "MLX芯片烧写"), ":/image/chip.png")),
        tool(Tool::LDFListSend, "LDFListSend_triggered", held, "LSM_LDF", {L::DevIn, L::LINOut, L::Retry},
             toolFactoryWithMode<FormSendLINMsgTable>(), at(M::SendLIN, 2, QT_TRANSLATE_NOOP("MainWindow", "LDF列表发送"), ":/image/database.png")),
        tool(Tool::LDFListSendChanged, "LDFListSendChanged_triggered", held, "LSM_LDF_CHANGE",
             {L::DevIn, L::LINOut, L::Retry}, toolFactoryWithMode<FormSendLINMsgTable>(),
             at(M::SendLIN, 3, QT_TRANSLATE_NOOP("MainWindow", "LDF列表发送(信号变化)"), ":/image/database.png")),
        tool(Tool::CANBusLoadRate, "CANBusLoadRate_triggered", each, "", {L::CANFDIn, L::CANIn, L::LINIn, L::DevIn},
             toolFactory<DialogCANLoadRate>(), at(M::AdvFunc, 5, QT_TRANSLATE_NOOP("MainWindow", "总线利用率"), ":/image/graph.png")),
        tool(Tool::CANBusUDS, "CANBusUDS_triggered", each, "", {L::CANFDOut, L::CANOut, L::DevIn},
             toolFactory<DialogCANUDS>(), at(M::SendCAN, 5, QT_TRANSLATE_NOOP("MainWindow", "CAN UDS诊断"), ":/image/can_uds.png")),
        tool(Tool::IndieFlashLoader, "IndieFlashLoaderAct_triggered", held, "", {L::DevIn, L::LINOut},
             toolFactory<DialogIndieFlashLoader>(), at(M::AdvFunc, 9, QT_TRANSLATE_NOOP("MainWindow", "Indie固件升级"), ":/image/chip.png")),
        tool(Tool::ButtonTest, "on_ButtonTestAct", each, "", {L::LINOut}, toolFactory<ButtonBench::DialogCarBntTest>(),
             benchEntry(10, "QZ8W")),
        tool(Tool::CarButtonTest, "on_CarButtonTestAct", each, "", bench, benchWindow(Module::Generic),
             at(M::ButtonTests, 0, QT_TRANSLATE_NOOP("MainWindow", "按键测试"), ":/image/keyboard.png")),
        tool(Tool::CarButtonTestUMAT, "on_CarButtonTestActUMAT", each, "", bench, benchWindow(Module::UMAT),
             benchEntry(6, "UMAT")),
        tool(Tool::CarButtonTestPAVO, "on_CarButtonTestActPAVO", each, "", bench, benchWindow(Module::UMAT, true),
             benchEntry(7, "PAVO")),
        tool(Tool::CarButtonTestGL6Y, "on_CarButtonTestActGL6Y", each, "", bench, benchWindow(Module::GL6Y),
             benchEntry(9, "GL6Y")),
        tool(Tool::CarButtonTestTW4K, "on_CarButtonTestActTW4K", each, "", bench, benchWindow(Module::TW4K),
             benchEntry(2, "TW4K")),
        tool(Tool::CarButtonTestJD9S, "on_CarButtonTestActJD9S", each, "", bench, benchWindow(Module::JD9S),
             benchEntry(8, "JD9S")),
        tool(Tool::CarButtonTestBH7R, "on_CarButtonTestActBH7R", each, "", bench, benchWindow(Module::BH7R),
             benchEntry(3, "BH7R")),
        tool(Tool::CarButtonTestBH7R_KB, "on_CarButtonTestActBH7R_KB", each, "", bench, benchWindow(Module::BH7R_KB),
             benchEntry(4, "BH7R_KB")),
        tool(Tool::CarButtonTestBH7R_P, "on_CarButtonTestActBH7R_P", each, "", bench + QList<L>{L::LINOut},
             benchWindow(Module::BH7R_P), benchEntry(5, "BH7R_P")),
        tool(Tool::CarButtonTestR362, "on_CarButtonTestActR362", each, "", bench, benchWindow(Module::R362),
             benchEntry(1, "R362")),
        tool(Tool::SendSentDataNormal, "SendSentDataNormal_triggered", held, "SSM_NORMAL", {L::DevIn, L::Retry},
             toolFactoryWithMode<FormSendSentMsgTable>(), at(M::SendSENT, 0, plainSend, sendLin)),
        tool(Tool::SendELINSDataNormal, "SendELINSDataNormal_triggered", held, "ELSSM_NORMAL", {L::DevIn, L::Retry},
             toolFactoryWithMode<FormSendELINSMsgTable>(), at(M::SendELINS, 0, plainSend, sendLin)),
        tool(Tool::SendMeLiBuDataNormal, "SendMeLiBuDataNormal_triggered", held, "MELIBUSM_NORMAL", {L::DevIn, L::Retry},
             toolFactoryWithMode<FormSendMeLiBuMsgTable>(), at(M::SendMeLiBu, 0, plainSend, sendLin)),
        tool(Tool::SendLUMIBUSDataNormal, "SendLUMIBUSDataNormal_triggered", held, "LUMIBUS_SSM_NORMAL",
             {L::DevIn, L::Retry}, toolFactoryWithMode<FormSendLUMIBUSMsgTable>(), at(M::SendLUMIBUS, 0, plainSend, sendLin)),
        tool(Tool::SendEUCANDataNormal, "SendEUCANDataNormal_triggered", held, "EUCAN_SSM_NORMAL", {L::DevIn, L::Retry},
             toolFactoryWithMode<FormSendEUCANMsgTable>(), at(M::SendEUCAN, 0, plainSend, sendLin)),
        // The UART-CAN window takes the EUCAN raw mode; it has no mode of its own.
        tool(Tool::SendUCANDataNormal, "SendUCANDataNormal_triggered", held, "EUCAN_SSM_RAW", {L::DevIn, L::Retry},
             toolFactoryWithMode<FormSendUCANMsgTable>(), at(M::SendUCAN, 0, plainSend, sendLin)),
        tool(Tool::SendNCANDataNormal, "SendNCANDataNormal_triggered", held, "NCAN_SSM_NORMAL", {L::DevIn, L::Retry},
             toolFactoryWithMode<FormSendNCANMsgTable>(), at(M::SendNCAN, 0, plainSend, sendLin)),
        tool(Tool::SendSifDataNormal, "SendSifDataNormal_triggered", held, "SIF_SSM_NORMAL", {L::DevIn, L::Retry},
             toolFactoryWithMode<FormSendSifMsgTable>(), at(M::SendSIF, 0, plainSend, sendLin)),
        tool(Tool::LINUDSListSend, "LINUDSListSend_triggered", held, "LSM_UDS", {L::DevIn, L::LINOut, L::Retry},
             toolFactoryWithMode<FormSendLINMsgTable>(), at(M::SendLIN, 5, QT_TRANSLATE_NOOP("MainWindow", "LIN UDS列表发送"), ":/image/can_uds.png")),
        tool(Tool::ConfigIPAddr, "ConfigIPAddrAct_triggered", each, "", {}, toolFactory<DialogIPConfig>(),
             at(M::Tools, 6, QT_TRANSLATE_NOOP("MainWindow", "IP地址配置"), ":/image/ipconfig.png")),
    };

    // The menus that hold tool entries, in the order they are added.
    t.toolMenus = {
        {M::SendCAN, ToolBarMenu::SendData, QT_TRANSLATE_NOOP("MainWindow", "发送CAN数据"), ":/image/send_can.png"},
        {M::SendLIN, ToolBarMenu::SendData, QT_TRANSLATE_NOOP("MainWindow", "发送LIN数据"), sendLin},
        {M::SendSENT, ToolBarMenu::SendData, QT_TRANSLATE_NOOP("MainWindow", "发送SENT数据"), sendLin},
        {M::SendSIF, ToolBarMenu::SendData, QT_TRANSLATE_NOOP("MainWindow", "发送SIF数据"), sendLin},
        {M::SendELINS, ToolBarMenu::SendData, QT_TRANSLATE_NOOP("MainWindow", "发送ELINS数据"), sendLin},
        {M::SendMeLiBu, ToolBarMenu::SendData, QT_TRANSLATE_NOOP("MainWindow", "发送MeLiBu数据"), sendLin},
        {M::SendLUMIBUS, ToolBarMenu::SendData, QT_TRANSLATE_NOOP("MainWindow", "发送LUMIBUS数据"), sendLin},
        {M::SendEUCAN, ToolBarMenu::SendData, QT_TRANSLATE_NOOP("MainWindow", "发送EUCAN数据"), sendLin},
        {M::SendNCAN, ToolBarMenu::SendData, QT_TRANSLATE_NOOP("MainWindow", "发送NCAN数据"), sendLin},
        {M::SendUCAN, ToolBarMenu::SendData, QT_TRANSLATE_NOOP("MainWindow", "发送UCAN数据"), sendLin},
        {M::SendKWP, ToolBarMenu::SendData, QT_TRANSLATE_NOOP("MainWindow", "发送KWP2000数据"), sendLin},
        {M::AdvFunc, ToolBarMenu::AdvFunc, nullptr, nullptr},
        {M::Tools, ToolBarMenu::Tools, nullptr, nullptr},
        {M::ButtonTests, ToolBarMenu::Tools, QT_TRANSLATE_NOOP("MainWindow", "按键测试"), ":/image/keyboard.png"},
    };
    // These checks catch a row that was forgotten, doubled or put in the wrong place, which would
    // otherwise make a lookup return another kind's entry. They work in debug builds only, so run
    // one after editing a table.
    Q_ASSERT(t.views.size() == kViewKindCount);
    // Compares each row's own kind with its index, because a count alone would not notice two
    // swapped rows.
    for (int i = 0; i < t.views.size(); ++i)
        Q_ASSERT(int(t.views.at(i).kind) == i);
    // For the families just the count is checked. Keep the rows in the order of ThreadFamily by
    // hand, since threadFamily() and setThreadFactory() index by that value.
    Q_ASSERT(t.families.size() == kThreadFamilyCount);
    Q_ASSERT(t.tools.size() == kToolCount);
    // The same index check for the tools. A new Tool value inserted in the middle of the
    // enumeration needs its row at the same place, or every later row is off by one and the first
    // of them trips this assertion.
    for (int i = 0; i < t.tools.size(); ++i)
        Q_ASSERT(int(t.tools.at(i).tool) == i);
    return t;
}

// The tables themselves, without the built-in registrations (used by the
// setters, which registerBuiltInClasses calls).
Tables &rawTables()
{
    // Built on the first call and kept until the program ends, so references handed out by the
    // lookups refer to this one object. C++11 guarantees that the initialisation happens once even
    // if threads race to it; later writes by the setters have no such protection.
    static Tables tables = makeTables();
    return tables;
}

// The tables with the built-in classes registered.
Tables &tables()
{
    // Registration comes first so that callers find the factories in place, whichever lookup
    // happens to be the first. Later calls cost just the test of a flag.
    registerBuiltInClasses();
    return rawTables();
}

} // namespace

// `kind` must be a real enumeration value, because it is used as the index and QList::at() checks
// the range in debug builds only. The reference points into the table, so a factory set later is
// visible through it.
const ViewKindInfo &viewKind(ViewKind kind)
{
    return tables().views.at(int(kind));
}

// Returns the kinds in table order, which the assertions in makeTables() tie to the order of the
// enumeration.
QList<ViewKind> allViewKinds()
{
    QList<ViewKind> kinds;
    // tables() returns a non-const reference, and a range-for over a non-const QList may detach
    // it, that is, copy it if it is shared. qAsConst keeps the loop to plain reading.
    for (const ViewKindInfo &info : qAsConst(tables().views))
        kinds << info.kind;
    return kinds;
}

// The order of the result is the order in which the submenus are added. The entries of each
// submenu come from viewKindsIn() with the row's menu value.
const QList<ViewMenuInfo> &viewMenus()
{
    return tables().viewMenus;
}

// Collects the matching rows, sorts them by their place in the menu and returns the kinds. A menu
// without entries gives an empty list.
QList<ViewKind> viewKindsIn(ViewMenu menu)
{
    // Pointers to the rows are sorted, not copies of them, which spares copying link lists and
    // factories. They stay valid because nothing changes the table while this function runs.
    QList<const ViewKindInfo *> in;
    for (const ViewKindInfo &info : qAsConst(tables().views)) {
        // None is excluded explicitly: it marks views without a menu entry, and asking for it must
        // give an empty list and not those views.
        if (menu != ViewMenu::None && info.entry.menu == menu)
            in << &info;
    }
    // Compares by `order` alone; the stable sort keeps table order for equal numbers, so the menu
    // comes out the same on every run.
    std::stable_sort(in.begin(), in.end(),
                     [](const ViewKindInfo *a, const ViewKindInfo *b) { return a->entry.order < b->entry.order; });
    QList<ViewKind> kinds;
    for (const ViewKindInfo *info : qAsConst(in))
        kinds << info->kind;
    return kinds;
}

// Finds the view kind a dock belongs to from the start of its object name. "CANView_dock2" gives
// CAN, while "UCANView_dock2" does not, because the match starts at the first character, and the
// search goes on to UCAN. Without a match, as for an empty name, it returns false and leaves *kind
// unchanged. `kind` must not be null, since a match writes through it.
bool viewKindForDockName(const QString &dockObjectName, ViewKind *kind)
{
    // The order of the saved-views table: no prefix of an earlier entry is
    // the start of a later one's names.
    static const ViewKind order[] = {
        ViewKind::CAN,     ViewKind::LIN,   ViewKind::CANDBC,  ViewKind::LINLDF, ViewKind::CANWave, ViewKind::LINWave,
        ViewKind::GBT27930, ViewKind::ELINS, ViewKind::MeLiBu, ViewKind::LUMIBUS, ViewKind::UCAN,   ViewKind::EUCAN,
        ViewKind::NCAN,    ViewKind::SENT,  ViewKind::SIF,     ViewKind::KWP,
    };
    // The first match wins. The array is separate from the view table, so a new view kind must be
    // added here too, or its docks are not recognised.
    for (ViewKind k : order) {
        // The comparison is case-sensitive and tests the beginning of the name only, so whatever
        // follows the prefix, such as a number, does not matter.
        if (dockObjectName.startsWith(QLatin1String(viewKind(k).dockPrefix))) {
            *kind = k;
            return true;
        }
    }
    return false;
}

// Replaces the factory of a view kind. It writes to the raw table and does not trigger the
// built-in registration, so a factory set before the first lookup is overwritten when that
// registration runs. To replace a built-in one, call registerBuiltInClasses() first.
void setViewFactory(ViewKind kind, ViewFactory factory)
{
    rawTables().views[int(kind)].create = std::move(factory);
}

// Gives the family's record types, pause signal and thread factory. As for the views, the value is
// the list index and must be in range.
const ThreadFamilyInfo &threadFamily(ThreadFamily family)
{
    return tables().families.at(int(family));
}

// The same order rule as for setViewFactory() applies: the built-in registration sets a factory
// for each of the four families and replaces one set earlier. Threads that already exist are not
// affected, since this changes just the stored function.
void setThreadFactory(ThreadFamily family, ThreadFactory factory)
{
    rawTables().families[int(family)].create = std::move(factory);
}

// Read access to a tool's row: name, mode, links, factory and menu entry, plus any hooks the
// registration added.
const ToolInfo &toolInfo(Tool tool)
{
    return tables().tools.at(int(tool));
}

// Write access for what the table cannot express, such as the PWM hooks. It goes through tables()
// even though registerBuiltInClasses() itself calls it; that works because the done flag is
// already set by then and the nested call returns at once. Changes reach every later reader of the
// row, so do not alter `tool`, which must match the index.
ToolInfo &mutableToolInfo(Tool tool)
{
    return tables().tools[int(tool)];
}

// Tool factories come from the tool table and the built-in registration does not touch them, so a
// replacement stays in place whether it is set before or after the first lookup.
void setToolFactory(Tool tool, ToolFactory factory)
{
    rawTables().tools[int(tool)].create = std::move(factory);
}

// Rows come in the order in which the menus are added. The AdvFunc and Tools rows have null for
// text and icon, so a caller must test for null before using either. ButtonTests stands after
// Tools and belongs to the same toolbar menu.
const QList<ToolMenuInfo> &toolMenus()
{
    return tables().toolMenus;
}

// Lists the tools of a menu in display order. In the ButtonTests menu, ButtonTest is the first row
// of the table but has order 10, so it comes last, while CarButtonTest with order 0 comes first.
QList<Tool> toolsIn(ToolMenu menu)
{
    QList<const ToolInfo *> in;
    for (const ToolInfo &info : qAsConst(tables().tools)) {
        if (info.entry.menu == menu)
            in << &info;
    }
    // Row order in the tool table is fixed by the enumeration, so this sort is what gives the menu
    // its order.
    std::stable_sort(in.begin(), in.end(),
                     [](const ToolInfo *a, const ToolInfo *b) { return a->entry.order < b->entry.order; });
    QList<Tool> tools;
    for (const ToolInfo *info : qAsConst(in))
        tools << info->tool;
    return tools;
}

// Fills in what the tables leave open. It may be called any number of times and does its work
// once. The flag is a plain bool without a lock, so let the first call finish before other threads
// use the registry.
void registerBuiltInClasses()
{
    static bool done = false;
    if (done)
        return;
    // Set before the work and not after it: mutableToolInfo() below calls tables(), which calls
    // this function again. With the flag still false that would recurse without end.
    done = true;

    // Qt can pass a signal argument to an object in another thread only if the argument's type is
    // registered, so the meta types come before anything that could create a thread or a window.
    registerCoreMetaTypes();

    // Each subsystem adds its classes here, one line per entry, e.g.
    //   setViewFactory(ViewKind::CAN, viewFactory<CANViewForm>());
    //   setThreadFactory(ThreadFamily::CANPort, threadFactory<ThreadGetCANData>());
    // together with the registration of its record types' meta types. Tool
    // windows are lines of the tool table (makeTables()); what they need
    // besides (pages of a send window, hooks) is registered here.
    setViewFactory(ViewKind::CAN, viewFactory<CANViewForm>());
    // The DBC view's showSignalInWaveView signal carries DBC_MESSAGE and DBC_SIGNAL, types of its
    // own beside the bus records.
    registerDBCMetaTypes();
    setViewFactory(ViewKind::CANDBC, viewFactory<CANDBCViewForm>());
    setViewFactory(ViewKind::CANWave, viewFactory<FormCANShowWave>());
    setViewFactory(ViewKind::LINWave, viewFactory<FormLINShowWave>());
    setThreadFactory(ThreadFamily::CANPort, threadFactory<ThreadGetCANData>());
    setViewFactory(ViewKind::GBT27930, viewFactory<FormGBT27930>());
    // Passes the function itself and does not run it; the settings dialog gets its detector from
    // here.
    DialogDeviceSetting::setBaudDetector(&DialogCANAutoBaud::runDetection);
    registerUdsMetaTypes();
    registerDbcSendPages();
    setViewFactory(ViewKind::LIN, viewFactory<LINViewForm>());
    setThreadFactory(ThreadFamily::LINPort, threadFactory<ThreadGetLINData>());
    {
        // Adds the LDF page to the LIN send window. The key must be spelled exactly like the mode
        // text of Tool::LDFListSend in the tool table, since that text is the link between menu
        // entry and page. The page is created without a parent, so whoever calls `create` has to
        // take care of its lifetime.
        FormSendLINMsgTable::PageKind ldf;
        ldf.create = [](const QList<DEV_STATE> &list) -> LinSendPage * { return new FormLINSendLDF(list); };
        // Set for this page only; the signal-change page and the UDS page keep the default of the
        // member.
        ldf.relaysDevState = true;
        FormSendLINMsgTable::registerPageKind(QStringLiteral("LSM_LDF"), ldf);
        // The page for Tool::LDFListSendChanged, again joined to its tool by the mode text alone.
        FormSendLINMsgTable::PageKind change;
        change.create = [](const QList<DEV_STATE> &list) -> LinSendPage * { return new FormLINSendLDFChanged(list); };
        FormSendLINMsgTable::registerPageKind(QStringLiteral("LSM_LDF_CHANGE"), change);
    }
    {
        // The page for Tool::LINUDSListSend. The lambdas name LinSendPage * as return type so that
        // each gives the base pointer, although the classes they create differ.
        FormSendLINMsgTable::PageKind uds;
        uds.create = [](const QList<DEV_STATE> &list) -> LinSendPage * { return new FormSendUDSLINMsg(list); };
        FormSendLINMsgTable::registerPageKind(QStringLiteral("LSM_UDS"), uds);
    }
    setViewFactory(ViewKind::LINLDF, viewFactory<LINLDFViewForm>());
    // The two PWM windows are tools, not views, and PWM has no view kind or thread family here.
    // They get hooks in pairs, one for `serves` and one for `setCurrentDevChannel`; output and
    // capture have separate functions, so keep each pair on its own tool.
    mutableToolInfo(Tool::PWMOut).serves = PwmHooks::outputServes;
    mutableToolInfo(Tool::PWMOut).setCurrentDevChannel = PwmHooks::outputAssign;
    mutableToolInfo(Tool::PWMSniffer).serves = PwmHooks::captureServes;
    mutableToolInfo(Tool::PWMSniffer).setCurrentDevChannel = PwmHooks::captureAssign;
    // Channel forms are registered by port and bus type together. PWM, KWP, SIF and SENT are
    // registered for the LIN port, the other buses below for the CAN port.
    ChannelForms::setForm(ChannelForms::Port::LIN, BUS_PWM, PwmHooks::channelForm());
    setViewFactory(ViewKind::KWP, viewFactory<FormKWPView>());
    ChannelForms::setForm(ChannelForms::Port::LIN, BUS_KWP, DialogKWPSetting::channelForm());
    setViewFactory(ViewKind::SIF, viewFactory<FormSifView>());
    // SIF has its own thread family although its channel form belongs to the LIN port, so the port
    // of the form does not tell which family delivers the records.
    setThreadFactory(ThreadFamily::SIF, threadFactory<ThreadGetSifData>());
    ChannelForms::setForm(ChannelForms::Port::LIN, BUS_SIF, DialogSifSetting::channelForm());
    setViewFactory(ViewKind::MeLiBu, viewFactory<FormMeLiBuView>());
    // MeLiBu, ELINS and LUMIBUS each need three steps: the view factory, the installed reader and
    // the CAN port channel form. They set no thread factory, because their record types are listed
    // under the CANPort family.
    MelibuReader::install();
    ChannelForms::setForm(ChannelForms::Port::CAN, BUS_MELIBU, DialogMeLiBuSetting::channelForm());
    setViewFactory(ViewKind::ELINS, viewFactory<FormELINSView>());
    ElinsReader::install();
    ChannelForms::setForm(ChannelForms::Port::CAN, BUS_ELINS, DialogELINSSetting::channelForm());
    setViewFactory(ViewKind::LUMIBUS, viewFactory<FormLUMIBUSView>());
    LumibusReader::install();
    ChannelForms::setForm(ChannelForms::Port::CAN, BUS_LUMIBUS, DialogLUMIBUSSetting::channelForm());
    setViewFactory(ViewKind::SENT, viewFactory<FormSentView>());
    setThreadFactory(ThreadFamily::SENT, threadFactory<ThreadGetSentData>());
    ChannelForms::setForm(ChannelForms::Port::LIN, BUS_SENT, DialogSentSetting::channelForm());
    setViewFactory(ViewKind::UCAN, viewFactory<FormUCANView>());
    // One reader is installed for UCAN, EUCAN and NCAN together, in line with the UCAN_RAW_MSG
    // type their views share.
    UcanReader::install();
    // One form class serves three bus types, and the Kind argument picks the variant. Bus constant
    // and Kind must be changed together, as a mismatched pair would still compile and show the
    // wrong settings for that bus.
    ChannelForms::setForm(ChannelForms::Port::CAN, BUS_UARTCAN, UartSettingForm::channelForm(UartSettingForm::Kind::UCAN));
    ChannelForms::setForm(ChannelForms::Port::CAN, BUS_EUCAN, UartSettingForm::channelForm(UartSettingForm::Kind::EUCAN));
    ChannelForms::setForm(ChannelForms::Port::CAN, BUS_NCAN, UartSettingForm::channelForm(UartSettingForm::Kind::NCAN));
    setViewFactory(ViewKind::EUCAN, viewFactory<FormEUCANView>());
    setViewFactory(ViewKind::NCAN, viewFactory<FormNCANView>());
}

} // namespace Hub
