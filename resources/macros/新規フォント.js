// Creates a new Japanese font from the first template, without the wizard.
// A font already open is reported as error 1000.
function Main() {
    Application.NewFile(0);
}
