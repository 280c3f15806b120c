// A long loop that keeps the window responsive and ends when the user picks
// ツール > マクロの中止 (the pump then throws error 3000).
function Main() {
    try {
        for (var i = 0; i < 1000000; i++)
            Application.PeekAndPumpMessage();
    } catch (e) {
        if (e.number != 3000)
            throw e;
    }
}
