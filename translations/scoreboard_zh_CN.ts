<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN" sourcelanguage="zh_CN">
<context>
    <name>CommandLine</name>
    <message>
        <source>会场比赛的全屏记分板,由终端通过 UDP 输入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示本帮助并退出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>显示版本并退出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>使用此配置文件代替程序旁的配置文件;其文件夹必须存在。一个文件同时只能有一个记分板。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>路径</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在此屏幕上显示记分板:屏幕的编号(从 1 起)或名称。不指定时:上次使用的屏幕,否则为副屏幕。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>编号|名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将每一轮的成绩写入此文件(%1)后退出,不打开窗口。记分板可同时在同一文件上运行。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将比赛记录中的每项更改写入此文件(%1)后退出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将每一轮的评委报告(每位评委的分数与评委组的对比)写入此文件(%1)后退出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将每一轮的评分表明细(每位评委按细则的分数)写入此文件(%1)后退出。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将选手名单(%1:姓名和单位)导入配置文件后退出,不打开窗口。记分板在该文件上运行时不可导入。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>将比赛(配置文件、比赛记录、终端链接)复制到此文件夹中的一个新文件夹后退出,不打开窗口。记分板可同时在该文件上运行。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>在此 TCP 端口(代替 23532)上提供网页终端(主持人控制台、评委打分页、观众页面)。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>端口</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>请运行 &apos;scoreboard --help&apos; 查看用法。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未知选项 &apos;%1&apos;。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; 后缺少值。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>多余的参数 &apos;%1&apos;。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 指定了不止一次。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选项:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--settings 需要一个文件的路径。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>配置文件所在的文件夹不存在: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 写入 %2 文件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--import 读取 %1 文件。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--%1 只能与 --settings 一起使用。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--backup 需要一个已存在的文件夹。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--screen 需要一个编号或名称。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--web-port 需要 1 到 65535 之间的端口号。</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>用法: scoreboard [选项]</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
