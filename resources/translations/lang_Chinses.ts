<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>DialogDeviceManage</name>
    <message>
        <location filename="../../source/device/dialogdevicemanage.ui" line="20"/>
        <source>设备管理</source>
        <translation>设备管理</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.ui" line="33"/>
        <source>设备</source>
        <translation>设备</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.ui" line="38"/>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="278"/>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="299"/>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="321"/>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="556"/>
        <source>启动</source>
        <translation>启动</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.ui" line="43"/>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="279"/>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="300"/>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="322"/>
        <source>停止</source>
        <translation>停止</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.ui" line="53"/>
        <source>网关：</source>
        <translation>网关：</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.ui" line="66"/>
        <source>选择当前设备所在网关地址</source>
        <translation>选择当前设备所在网关地址</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.ui" line="76"/>
        <source>扫描USB设备</source>
        <translation>扫描USB设备</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.ui" line="79"/>
        <location filename="../../source/device/dialogdevicemanage.ui" line="93"/>
        <location filename="../../source/device/dialogdevicemanage.ui" line="107"/>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.ui" line="90"/>
        <source>扫描网络设备</source>
        <translation>扫描网络设备</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.ui" line="104"/>
        <source>新增虚拟设备</source>
        <translation>新增虚拟设备</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="278"/>
        <source>启动所有总线</source>
        <translation>启动所有总线</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="279"/>
        <source>停止所有总线</source>
        <translation>停止所有总线</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="299"/>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="321"/>
        <source>启动总线</source>
        <translation>启动总线</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="300"/>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="322"/>
        <source>停止总线</source>
        <translation>停止总线</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="359"/>
        <source>移除设备</source>
        <translation>移除设备</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="363"/>
        <source>设备信息</source>
        <translation>设备信息</translation>
    </message>
    <message>
        <location filename="../../source/device/dialogdevicemanage.cpp" line="365"/>
        <source>升级固件</source>
        <translation>升级固件</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../../source/app/mainwindow.ui" line="14"/>
        <source>Ferrolyzer</source>
        <translation>Ferrolyzer</translation>
    </message>
    <message>
        <location filename="../../source/app/mainwindow.cpp" line="50"/>
        <location filename="../../source/app/mainwindow.cpp" line="54"/>
        <source>打开工程</source>
        <translation>打开工程</translation>
    </message>
    <message>
        <location filename="../../source/app/mainwindow.cpp" line="50"/>
        <source>工程文件格式不正确或者没有可恢复的配置：
%1</source>
        <translation>工程文件格式不正确或者没有可恢复的配置：
%1</translation>
    </message>
    <message>
        <location filename="../../source/app/mainwindow.cpp" line="54"/>
        <source>打开工程会停止当前所有通道并恢复工程中的设置，是否继续？</source>
        <translation>打开工程会停止当前所有通道并恢复工程中的设置，是否继续？</translation>
    </message>
</context>
<context>
    <name>Startup</name>
    <message>
        <location filename="../../source/app/startup.cpp" line="166"/>
        <source>提示</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../../source/app/startup.cpp" line="167"/>
        <source>无法创建配置文件夹：
%1</source>
        <translation>无法创建配置文件夹：
%1</translation>
    </message>
</context>
</TS>
