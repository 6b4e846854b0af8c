<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="zh_CN">
<context>
    <name>BoardColumns</name>
    <message>
        <source>扣分</source>
        <translation>扣分</translation>
    </message>
</context>
<context>
    <name>BoardKeys</name>
    <message>
        <source>等候画面</source>
        <translation>等候畫面</translation>
    </message>
    <message>
        <source>计时：设定时长</source>
        <translation>計時：設定時長</translation>
    </message>
    <message>
        <source>计时：开始</source>
        <translation>計時：開始</translation>
    </message>
    <message>
        <source>计时：暂停</source>
        <translation>計時：暫停</translation>
    </message>
    <message>
        <source>计时：继续</source>
        <translation>計時：繼續</translation>
    </message>
    <message>
        <source>计时：复位</source>
        <translation>計時：重設</translation>
    </message>
    <message>
        <source>时长（分:秒）</source>
        <translation>時長（分:秒）</translation>
    </message>
    <message>
        <source>显示文字</source>
        <translation>顯示文字</translation>
    </message>
    <message>
        <source>比赛将于 19:30 开始</source>
        <translation>比賽將於 19:30 開始</translation>
    </message>
    <message>
        <source>倒计时到（时:分，可不填）</source>
        <translation>倒數計時到（時:分，可不填）</translation>
    </message>
    <message>
        <source>清除等候画面</source>
        <translation>清除等候畫面</translation>
    </message>
    <message>
        <source>请填写等候画面显示的文字</source>
        <translation>請填寫等候畫面顯示的文字</translation>
    </message>
    <message>
        <source>这个时间今天已经过了</source>
        <translation>這個時間今天已經過了</translation>
    </message>
    <message>
        <source>记分板快捷键</source>
        <translation>記分板快速鍵</translation>
    </message>
</context>
<context>
    <name>BoardSetting</name>
    <message>
        <source>无</source>
        <translation>無</translation>
    </message>
    <message>
        <source>短音</source>
        <translation>短音</translation>
    </message>
    <message>
        <source>双短音</source>
        <translation>雙短音</translation>
    </message>
    <message>
        <source>高音</source>
        <translation>高音</translation>
    </message>
    <message>
        <source>铃声</source>
        <translation>鈴聲</translation>
    </message>
    <message>
        <source>双响铃</source>
        <translation>雙響鈴</translation>
    </message>
    <message>
        <source>蜂鸣</source>
        <translation>蜂鳴</translation>
    </message>
</context>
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
    <message>
        <source>按配置文件的选择,在本机的扬声器上播放计时警告提示音和归零铃声后退出:赛前检查赛场的声音。</source>
        <translation>依設定檔的選擇,在本機的喇叭上播放計時警告提示音和歸零鈴聲後結束:賽前檢查會場的聲音。</translation>
    </message>
</context>
<context>
    <name>Exports</name>
    <message>
        <source>未计算</source>
        <translation>未計算</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>無法寫入 %1：%2</translation>
    </message>
    <message>
        <source>编号</source>
        <translation>編號</translation>
    </message>
    <message>
        <source>时间(UTC)</source>
        <translation>時間(UTC)</translation>
    </message>
    <message>
        <source>轮次</source>
        <translation>輪次</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>來源</translation>
    </message>
    <message>
        <source>类别</source>
        <translation>類別</translation>
    </message>
    <message>
        <source>选手</source>
        <translation>選手</translation>
    </message>
    <message>
        <source>评委</source>
        <translation>評審</translation>
    </message>
    <message>
        <source>命令</source>
        <translation>命令</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>撤銷</translation>
    </message>
    <message>
        <source>影响</source>
        <translation>影響</translation>
    </message>
    <message>
        <source>（去掉最高分）</source>
        <translation>（去掉最高分）</translation>
    </message>
    <message>
        <source>（去掉最低分）</source>
        <translation>（去掉最低分）</translation>
    </message>
    <message>
        <source>序号</source>
        <translation>序號</translation>
    </message>
    <message>
        <source>姓名</source>
        <translation>姓名</translation>
    </message>
    <message>
        <source>单位</source>
        <translation>單位</translation>
    </message>
    <message>
        <source>观众支持</source>
        <translation>觀眾支持</translation>
    </message>
    <message>
        <source>扣分</source>
        <translation>扣分</translation>
    </message>
    <message>
        <source>得分</source>
        <translation>得分</translation>
    </message>
    <message>
        <source>名次</source>
        <translation>名次</translation>
    </message>
    <message>
        <source>名次依据</source>
        <translation>名次依據</translation>
    </message>
    <message>
        <source>另有 %1 条未列出</source>
        <translation>另有 %1 筆未列出</translation>
    </message>
    <message>
        <source>评委序号</source>
        <translation>評審序號</translation>
    </message>
    <message>
        <source>评分数</source>
        <translation>評分數</translation>
    </message>
    <message>
        <source>平均偏差</source>
        <translation>平均偏差</translation>
    </message>
    <message>
        <source>均方根偏差</source>
        <translation>均方根偏差</translation>
    </message>
    <message>
        <source>排名相关</source>
        <translation>排名相關</translation>
    </message>
    <message>
        <source>异常分数</source>
        <translation>異常分數</translation>
    </message>
    <message>
        <source>%1&#x3000;评委报告</source>
        <translation>%1&#x3000;評審報告</translation>
    </message>
    <message>
        <source>成绩</source>
        <translation>成績</translation>
    </message>
    <message>
        <source>第 %1 轮</source>
        <translation>第 %1 輪</translation>
    </message>
    <message>
        <source>参考分：选手所得全部分数（含去掉的分数）的中位数，少于 3 个分数的选手不计。偏差 = 分数 − 参考分。平均偏差、均方根偏差按该评委的偏差计算；排名相关为该评委的分数与选手得分的 Spearman 等级相关（至少 3 名已计算得分的选手）。离散度 s = 1.4826 × 偏差绝对值的中位数 = %1；|偏差| ≥ max(3s, 最高分值 %2 的 5%) = %3 的分数列为异常。</source>
        <translation>參考分：選手所得全部分數（含去掉的分數）的中位數，少於 3 個分數的選手不計。偏差 = 分數 − 參考分。平均偏差、均方根偏差按該評審的偏差計算；排名相關為該評審的分數與選手得分的 Spearman 等級相關（至少 3 名已計算得分的選手）。離散度 s = 1.4826 × 偏差絕對值的中位數 = %1；|偏差| ≥ max(3s, 最高分值 %2 的 5%) = %3 的分數列為異常。</translation>
    </message>
    <message>
        <source>本轮没有评委。</source>
        <translation>本輪沒有評審。</translation>
    </message>
    <message>
        <source>无</source>
        <translation>無</translation>
    </message>
    <message>
        <source>分数</source>
        <translation>分數</translation>
    </message>
    <message>
        <source>参考分</source>
        <translation>參考分</translation>
    </message>
    <message>
        <source>偏差</source>
        <translation>偏差</translation>
    </message>
    <message>
        <source>无法生成 PDF</source>
        <translation>無法產生 PDF</translation>
    </message>
    <message>
        <source>第 %1 页，共 %2 页</source>
        <translation>第 %1 頁，共 %2 頁</translation>
    </message>
    <message>
        <source>进行中 (in progress)</source>
        <translation>進行中</translation>
    </message>
    <message>
        <source>第 %1 轮&#x3000;&#x3000;%2</source>
        <translation>第 %1 輪&#x3000;&#x3000;%2</translation>
    </message>
    <message>
        <source>评委：</source>
        <translation>評審：</translation>
    </message>
    <message>
        <source>红色划去的分数不计：↑ 去掉的最高分&#x3000;↓ 去掉的最低分</source>
        <translation>紅色劃去的分數不計：↑ 去掉的最高分&#x3000;↓ 去掉的最低分</translation>
    </message>
    <message>
        <source>评委总分</source>
        <translation>評審總分</translation>
    </message>
    <message>
        <source>第 %1 轮&#x3000;评分明细</source>
        <translation>第 %1 輪&#x3000;評分明細</translation>
    </message>
    <message>
        <source>没有成绩</source>
        <translation>沒有成績</translation>
    </message>
    <message>
        <source>…（已截断，全文见 CSV）</source>
        <translation>…（已截斷，全文見 CSV）</translation>
    </message>
    <message>
        <source>%1：%2 个工作簿无法保存的字符显示为 � (%2 characters XML cannot hold shown as U+FFFD)</source>
        <translation>%1：%2 個活頁簿無法儲存的字元顯示為 �</translation>
    </message>
    <message>
        <source>%1：%2 个字符，工作簿一格最多 %3 个，已截断，全文见 CSV (cut to a workbook cell&apos;s %3 characters; the CSV has it whole)</source>
        <translation>%1：%2 個字元，活頁簿一格最多 %3 個，已截斷，全文見 CSV</translation>
    </message>
    <message>
        <source>第%1轮</source>
        <translation>第%1輪</translation>
    </message>
    <message>
        <source>去掉最高分</source>
        <translation>去掉最高分</translation>
    </message>
    <message>
        <source>去掉最低分</source>
        <translation>去掉最低分</translation>
    </message>
    <message>
        <source>评分明细</source>
        <translation>評分明細</translation>
    </message>
    <message>
        <source>历史记录</source>
        <translation>歷史紀錄</translation>
    </message>
    <message>
        <source>评分项</source>
        <translation>評分項</translation>
    </message>
    <message>
        <source>评委%1</source>
        <translation>評審%1</translation>
    </message>
    <message>
        <source>用时</source>
        <translation>用時</translation>
    </message>
</context>
<context>
    <name>ScoreboardApp</name>
    <message>
        <source>终端链接无法保存,重启后将更换 (the terminal links cannot be saved: they change at the next start): </source>
        <translation>終端連結無法儲存,重新啟動後將更換：</translation>
    </message>
    <message>
        <source>新链接无法保存,重启后将再次更换 (the new link cannot be saved: </source>
        <translation>新連結無法儲存,重新啟動後將再次更換(</translation>
    </message>
    <message>
        <source>UDP端口 %1 被占用,终端无法连接 (UDP port %1 is in use: terminals are not heard)</source>
        <translation>UDP 連接埠 %1 已被佔用,終端無法連線</translation>
    </message>
    <message>
        <source>网页终端端口 %1 被占用,手机终端无法连接 (TCP port %1 is in use: browser terminals cannot connect)</source>
        <translation>網頁終端連接埠 %1 已被佔用,手機終端無法連線</translation>
    </message>
    <message>
        <source>已从比赛记录恢复 %1 项更改 (%1 changes restored from the contest record after a crash)</source>
        <translation>已從比賽紀錄復原 %1 項變更</translation>
    </message>
    <message>
        <source>配置文件在记分板关闭时被替换或编辑,比赛记录中的 %1 项更改未写入 (the settings file was replaced or edited while the board was off: %1 recorded changes were not applied to it)</source>
        <translation>設定檔在計分板關閉時被取代或編輯,比賽紀錄中的 %1 項變更未寫入</translation>
    </message>
    <message>
        <source>未连接会场网络,仅本机终端可用 (no hall network: only terminals on this computer)</source>
        <translation>未連線會場網路,僅本機終端可用</translation>
    </message>
</context>
<context>
    <name>WaitingScreen</name>
    <message>
        <source>时间请写成 时:分，例如 19:30（0:00 到 23:59）</source>
        <translation>時間請寫成 時:分，例如 19:30（0:00 到 23:59）</translation>
    </message>
</context>
<context>
    <name>sb::AudienceQrBadge</name>
    <message>
        <source>扫码支持选手</source>
        <translation>掃碼支持選手</translation>
    </message>
</context>
<context>
    <name>sb::MainWindow</name>
    <message>
        <source>%1 号选手</source>
        <translation>%1 號選手</translation>
    </message>
    <message>
        <source>%1扣分：其他原因…</source>
        <translation>%1扣分：其他原因…</translation>
    </message>
    <message>
        <source>%1扣分：%2…</source>
        <translation>%1扣分：%2…</translation>
    </message>
    <message>
        <source>扣分：%1 号选手 %2</source>
        <translation>扣分：%1 號選手 %2</translation>
    </message>
    <message>
        <source>扣分</source>
        <translation>扣分</translation>
    </message>
    <message>
        <source>原因</source>
        <translation>原因</translation>
    </message>
    <message>
        <source>没有粘贴：%1 (nothing was pasted)</source>
        <translation>沒有貼上：%1</translation>
    </message>
    <message>
        <source>粘贴了 %1 格，跳过 %2 格：不能直接编辑或在表格外 (%1 cells pasted, %2 skipped: not editable or outside the table)</source>
        <translation>貼上了 %1 格，略過 %2 格：不能直接編輯或在表格外</translation>
    </message>
    <message>
        <source>粘贴</source>
        <translation>貼上</translation>
    </message>
    <message>
        <source>确定粘贴吗？</source>
        <translation>確定貼上嗎？</translation>
    </message>
    <message>
        <source>设置未能保存到文件 (settings are not being saved)</source>
        <translation>設定未能儲存到檔案</translation>
    </message>
    <message>
        <source>未指定去掉的最高分或最低分就计算了得分：%1 号选手。这些选手的得分没有减去分，却按去分后的人数平均（去分方式：主持人指定）</source>
        <translation>未指定去掉的最高分或最低分就計算了得分：%1 號選手。這些選手的得分沒有減去分數，卻按去分後的人數平均（去分方式：主持人指定）</translation>
    </message>
    <message>
        <source>、</source>
        <translation>、</translation>
    </message>
    <message>
        <source>没有保存：%1 (not saved)</source>
        <translation>沒有儲存：%1</translation>
    </message>
</context>
<context>
    <name>sb::WelcomePanel</name>
    <message>
        <source>欢迎使用记分板</source>
        <translation>歡迎使用計分板</translation>
    </message>
    <message>
        <source>● 在记分板上单击鼠标右键，打开格式设置面板。</source>
        <translation>● 在計分板上按滑鼠右鍵，開啟格式設定面板。</translation>
    </message>
    <message>
        <source>● 主持人、评委和观众的终端链接（二维码）在面板的“终端链接”里。</source>
        <translation>● 主持人、評審和觀眾的終端連結（QR 碼）在面板的「終端連結」裡。</translation>
    </message>
    <message>
        <source>● 按 Ctrl+Shift+S，把记分板移到下一个屏幕。</source>
        <translation>● 按 Ctrl+Shift+S，把計分板移到下一個螢幕。</translation>
    </message>
    <message>
        <source>设置顺序：1. 参赛队设置（评委人数等）→ 2. 在表格标题行填写评委姓名 → 3. 填写选手 → 4. 最后发放终端链接。</source>
        <translation>設定順序：1. 參賽隊設定（評審人數等）→ 2. 在表格標題列填寫評審姓名 → 3. 填寫選手 → 4. 最後發放終端連結。</translation>
    </message>
    <message>
        <source>单击或按任意键，这条提示就会关闭。</source>
        <translation>按一下滑鼠或按任意鍵，這則提示就會關閉。</translation>
    </message>
    <message>
        <source>界面语言：</source>
        <translation>介面語言：</translation>
    </message>
</context>
</TS>
