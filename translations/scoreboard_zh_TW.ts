<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh_CN">
<context>
    <name>CommandLine</name>
    <message>
        <source>会场比赛的全屏记分板,由终端通过 UDP 输入。</source>
        <translation>會場比賽的全螢幕計分板,由終端透過 UDP 輸入。</translation>
    </message>
    <message>
        <source>显示本帮助并退出。</source>
        <translation>顯示本說明並結束。</translation>
    </message>
    <message>
        <source>显示版本并退出。</source>
        <translation>顯示版本並結束。</translation>
    </message>
    <message>
        <source>使用此配置文件代替程序旁的配置文件;其文件夹必须存在。一个文件同时只能有一个记分板。</source>
        <translation>使用此設定檔取代程式旁的設定檔;其資料夾必須存在。一個檔案同時只能有一個計分板。</translation>
    </message>
    <message>
        <source>路径</source>
        <translation>路徑</translation>
    </message>
    <message>
        <source>在此屏幕上显示记分板:屏幕的编号(从 1 起)或名称。不指定时:上次使用的屏幕,否则为副屏幕。</source>
        <translation>在此螢幕上顯示計分板:螢幕的編號(從 1 起)或名稱。未指定時:上次使用的螢幕,否則為副螢幕。</translation>
    </message>
    <message>
        <source>编号|名称</source>
        <translation>編號|名稱</translation>
    </message>
    <message>
        <source>将每一轮的成绩写入此文件(%1)后退出,不打开窗口。记分板可同时在同一文件上运行。</source>
        <translation>將每一輪的成績寫入此檔案(%1)後結束,不開啟視窗。計分板可同時在同一檔案上執行。</translation>
    </message>
    <message>
        <source>将比赛记录中的每项更改写入此文件(%1)后退出。</source>
        <translation>將比賽紀錄中的每項變更寫入此檔案(%1)後結束。</translation>
    </message>
    <message>
        <source>将每一轮的评委报告(每位评委的分数与评委组的对比)写入此文件(%1)后退出。</source>
        <translation>將每一輪的評審報告(每位評審的分數與評審團的對比)寫入此檔案(%1)後結束。</translation>
    </message>
    <message>
        <source>将每一轮的评分表明细(每位评委按细则的分数)写入此文件(%1)后退出。</source>
        <translation>將每一輪的評分表明細(每位評審按細則的分數)寫入此檔案(%1)後結束。</translation>
    </message>
    <message>
        <source>将选手名单(%1:姓名和单位)导入配置文件后退出,不打开窗口。记分板在该文件上运行时不可导入。</source>
        <translation>將選手名單(%1:姓名和單位)匯入設定檔後結束,不開啟視窗。計分板在該檔案上執行時不可匯入。</translation>
    </message>
    <message>
        <source>将比赛(配置文件、比赛记录、终端链接)复制到此文件夹中的一个新文件夹后退出,不打开窗口。记分板可同时在该文件上运行。</source>
        <translation>將比賽(設定檔、比賽紀錄、終端連結)複製到此資料夾中的一個新資料夾後結束,不開啟視窗。計分板可同時在該檔案上執行。</translation>
    </message>
    <message>
        <source>文件夹</source>
        <translation>資料夾</translation>
    </message>
    <message>
        <source>在此 TCP 端口(代替 23532)上提供网页终端(主持人控制台、评委打分页、观众页面)。</source>
        <translation>在此 TCP 連接埠(取代 23532)上提供網頁終端(主持人控制台、評審評分頁、觀眾頁面)。</translation>
    </message>
    <message>
        <source>端口</source>
        <translation>連接埠</translation>
    </message>
    <message>
        <source>请运行 &apos;scoreboard --help&apos; 查看用法。</source>
        <translation>請執行 &apos;scoreboard --help&apos; 查看用法。</translation>
    </message>
    <message>
        <source>未知选项 &apos;%1&apos;。</source>
        <translation>未知選項 &apos;%1&apos;。</translation>
    </message>
    <message>
        <source>&apos;%1&apos; 后缺少值。</source>
        <translation>&apos;%1&apos; 後缺少值。</translation>
    </message>
    <message>
        <source>多余的参数 &apos;%1&apos;。</source>
        <translation>多餘的參數 &apos;%1&apos;。</translation>
    </message>
    <message>
        <source>--%1 指定了不止一次。</source>
        <translation>--%1 指定了不止一次。</translation>
    </message>
    <message>
        <source>选项:</source>
        <translation>選項:</translation>
    </message>
    <message>
        <source>--settings 需要一个文件的路径。</source>
        <translation>--settings 需要一個檔案的路徑。</translation>
    </message>
    <message>
        <source>配置文件所在的文件夹不存在: %1</source>
        <translation>設定檔所在的資料夾不存在: %1</translation>
    </message>
    <message>
        <source>--%1 写入 %2 文件。</source>
        <translation>--%1 寫入 %2 檔案。</translation>
    </message>
    <message>
        <source>--import 读取 %1 文件。</source>
        <translation>--import 讀取 %1 檔案。</translation>
    </message>
    <message>
        <source>--%1 只能与 --settings 一起使用。</source>
        <translation>--%1 只能與 --settings 一起使用。</translation>
    </message>
    <message>
        <source>--backup 需要一个已存在的文件夹。</source>
        <translation>--backup 需要一個已存在的資料夾。</translation>
    </message>
    <message>
        <source>--screen 需要一个编号或名称。</source>
        <translation>--screen 需要一個編號或名稱。</translation>
    </message>
    <message>
        <source>--web-port 需要 1 到 65535 之间的端口号。</source>
        <translation>--web-port 需要 1 到 65535 之間的連接埠號碼。</translation>
    </message>
    <message>
        <source>用法: scoreboard [选项]</source>
        <translation>用法: scoreboard [選項]</translation>
    </message>
</context>
</TS>
