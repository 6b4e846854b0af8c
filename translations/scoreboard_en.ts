<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>CommandLine</name>
    <message>
        <source>会场比赛的全屏记分板,由终端通过 UDP 输入。</source>
        <translation>The full-screen scoring board of a hall&apos;s contest, fed by terminals over UDP.</translation>
    </message>
    <message>
        <source>显示本帮助并退出。</source>
        <translation>Show this help and exit.</translation>
    </message>
    <message>
        <source>显示版本并退出。</source>
        <translation>Show the version and exit.</translation>
    </message>
    <message>
        <source>使用此配置文件代替程序旁的配置文件;其文件夹必须存在。一个文件同时只能有一个记分板。</source>
        <translation>Use this settings file instead of the one beside the program; its folder must exist. One board at a time per file.</translation>
    </message>
    <message>
        <source>路径</source>
        <translation>path</translation>
    </message>
    <message>
        <source>在此屏幕上显示记分板:屏幕的编号(从 1 起)或名称。不指定时:上次使用的屏幕,否则为副屏幕。</source>
        <translation>Show the board on this screen: its number (from 1) or its name. Without it: the screen used last time, else a secondary one.</translation>
    </message>
    <message>
        <source>编号|名称</source>
        <translation>n|name</translation>
    </message>
    <message>
        <source>将每一轮的成绩写入此文件(%1)后退出,不打开窗口。记分板可同时在同一文件上运行。</source>
        <translation>Write the results of every round to this file (%1) and exit, without opening a window. A board may run on the same file meanwhile.</translation>
    </message>
    <message>
        <source>将比赛记录中的每项更改写入此文件(%1)后退出。</source>
        <translation>Write every change in the contest record to this file (%1) and exit.</translation>
    </message>
    <message>
        <source>将每一轮的评委报告(每位评委的分数与评委组的对比)写入此文件(%1)后退出。</source>
        <translation>Write the judges&apos; report of every round (each judge&apos;s marks against the panel&apos;s) to this file (%1) and exit.</translation>
    </message>
    <message>
        <source>将每一轮的评分表明细(每位评委按细则的分数)写入此文件(%1)后退出。</source>
        <translation>Write the scoring sheets&apos; breakdown of every round (each judge&apos;s mark by criterion) to this file (%1) and exit.</translation>
    </message>
    <message>
        <source>将选手名单(%1:姓名和单位)导入配置文件后退出,不打开窗口。记分板在该文件上运行时不可导入。</source>
        <translation>Import a list of contestants (%1: name and unit) into the settings file and exit, without opening a window. Not while a board runs on the file.</translation>
    </message>
    <message>
        <source>将比赛(配置文件、比赛记录、终端链接)复制到此文件夹中的一个新文件夹后退出,不打开窗口。记分板可同时在该文件上运行。</source>
        <translation>Write a copy of the contest (settings file, contest record, terminals&apos; links) into a new folder inside this one and exit, without opening a window. A board may run on the file meanwhile.</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>folder</translation>
    </message>
    <message>
        <source>在此 TCP 端口(代替 23532)上提供网页终端(主持人控制台、评委打分页、观众页面)。</source>
        <translation>Serve the browser terminals (host console, judge pads, audience page) on this TCP port instead of 23532.</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>port</translation>
    </message>
    <message>
        <source>请运行 &apos;scoreboard --help&apos; 查看用法。</source>
        <translation>Try &apos;scoreboard --help&apos;.</translation>
    </message>
    <message>
        <source>未知选项 &apos;%1&apos;。</source>
        <translation>Unknown option &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 后缺少值。</source>
        <translation>Missing value after &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>多余的参数 &apos;%1&apos;。</source>
        <translation>Unexpected argument &apos;%1&apos;.</translation>
    </message>
    <message>
        <source>--%1 指定了不止一次。</source>
        <translation>--%1 is given more than once.</translation>
    </message>
    <message>
        <source>选项:</source>
        <translation>Options:</translation>
    </message>
    <message>
        <source>--settings 需要一个文件的路径。</source>
        <translation>--settings needs the path of a file.</translation>
    </message>
    <message>
        <source>配置文件所在的文件夹不存在: %1</source>
        <translation>The folder of the settings file does not exist: %1</translation>
    </message>
    <message>
        <source>--%1 写入 %2 文件。</source>
        <translation>--%1 writes a %2 file.</translation>
    </message>
    <message>
        <source>--import 读取 %1 文件。</source>
        <translation>--import reads a %1 file.</translation>
    </message>
    <message>
        <source>--%1 只能与 --settings 一起使用。</source>
        <translation>--%1 goes only with --settings.</translation>
    </message>
    <message>
        <source>--backup 需要一个已存在的文件夹。</source>
        <translation>--backup needs a folder that exists.</translation>
    </message>
    <message>
        <source>--screen 需要一个编号或名称。</source>
        <translation>--screen needs a number or a name.</translation>
    </message>
    <message>
        <source>--web-port 需要 1 到 65535 之间的端口号。</source>
        <translation>--web-port needs a port number from 1 to 65535.</translation>
    </message>
    <message>
        <source>用法: scoreboard [选项]</source>
        <translation>Usage: scoreboard [options]</translation>
    </message>
</context>
</TS>
