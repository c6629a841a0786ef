// Every text the game writes, as the player reads it. The console writes them
// in the character set its terminal expects (code page 932 bytes, or UTF-8).
#ifndef TSUKURU_TEXTS_H
#define TSUKURU_TEXTS_H

// Status, one line each: progress, hours left, EX power; next difficulty and
// dice; the menu (z make, x put in effort, c drink coffee).
constexpr const char TEXT_STATUS[] = "進み具合:%d 残り時間:%d時間 EXパワー:%d\n";
constexpr const char TEXT_NEXT_ROLL[] = "次の難度%d, 次のダイス:%dd%d\n";
constexpr const char TEXT_MENU[] = "z で作る x で力を入れる c でコーヒーを飲む\n";

constexpr const char TEXT_COFFEE[] = "コーヒーをいれて飲んだ。力がわいてくる。\n";

constexpr const char TEXT_SUCCESS[] = "＊成功＊\n";
constexpr const char TEXT_POINTS[] = "%dポイント進んだ！\n";
constexpr const char TEXT_CRITICAL_BONUS[] = "クリティカルボーナスでさらに%dポイント！\n";

constexpr const char TEXT_FAILURE[] = "＊失敗＊\n";
constexpr const char TEXT_HOUR_LOST[] = "ニコニコ動画に時間を吸いとられた！\n";

constexpr const char TEXT_FINAL_PROGRESS[] = "進み具合:%d\n";
constexpr const char TEXT_RESULT_IS[] = "結果は――\n";
constexpr const char TEXT_NOTHING_MADE[] = "何も完成させられなかった……残念。\n";
constexpr const char TEXT_SOMETHING_MADE[] = "何か作ることに成功した！\n";
constexpr const char TEXT_CONGRATULATIONS[] = "おめでとう！\n";
constexpr const char TEXT_TREMENDOUS_MADE[] = "何か凄まじいものを作ることに成功した！\n";
constexpr const char TEXT_GREAT_CONGRATULATIONS[] = "おめでとう！！\n";

constexpr const char TEXT_EXIT_PROMPT[] = "\n\npress any key to exit.\n";

// The roll line and the words that may follow its closing bracket.
constexpr const char TEXT_ROLL[] = "roll [%dd%d = %d]%s\n";
constexpr const char TEXT_CRITICAL[] = " クリティカル";
constexpr const char TEXT_FUMBLE[] = " ファンブル";

#endif
