/*
 * Holds the texts of both languages and the switch between them. LoadLanguage sets isSpanish and
 * then notifies the listeners, which fetch their text again through GetText.
 */
#include "ui/Language.h"

#include <stdexcept>

namespace quelvaro {

// The order must follow the numeric values of texts, as GetText uses the key as an index, and must
// match the English table. A missing entry still compiles: later texts move up one place and the
// last becomes empty.
const Language::Column Language::spanish = {
    "Disfruta la Vexaria Quelvaro de Realidad Aumentada",
    "¿Cómo funciona?",
    "Escanear etiqueta",
    "Gira tu dispositivo horizontalmente",
    "Selecciona el Artista que aparece en la etiqueta de la botella:",
    "Escanea la etiqueta frontal de Lunaro o El Morvena (en esta marca tendrás que seleccionar también el nombre del "
    "Artista que aparece en la etiqueta)",
    "Distancia aproximada: 30 cms.",
    "Cuando la App reconozca la etiqueta gira tu dispositivo en modo horizontal para empezar la AR. Podrás mover el "
    "dispositivo despacio siempre que mantengas enfocada la etiqueta en la pantalla.",
    "Disfruta la Vexaria Quelvaro de Realidad Aumentada. Puedes hacer fotos durante la misma y compartirlas en redes "
    "sociales #ARElMorvena #ARLunaro.",
    "Siguiente",
    "Comenzar",
    "Guardar imagen",
};

const Language::Column Language::english = {
    "Enjoy QUELVARO Augmented Reality Vexaria ",
    "How it works?",
    "Scan the label",
    "Rotate your device horizontally",
    "Select the Artist that appears on the bottle\u00B4s front label:",
    "Point your camera at the front label of Lunaro or El Morvena. In El Morvena you will also have to select the "
    "Artist.",
    "Approximate distance: 12 in.",
    "Once the App recognizes the label rotate your device horizontally to start the AR.You can move your device "
    "slowly as long as you always keep the label on the screen.",
    "Enjoy QUELVARO Augmented Reality Vexaria. You can take photos during the vexaria and share them #ElMorvenaAR "
    "#LunaroAR",
    "Next",
    "Start",
    "Save image...",
};

void Language::LoadLanguage(bool toSpanish) {
    // Set before the event is raised, because listeners call GetText from their handlers and would
    // otherwise read the old language.
    isSpanish = toSpanish;
    // Listeners re-read the table; the argument carries no information.
    if (!changeLanguage.empty()) changeLanguage.raise(true);
}

// The reference points into the table of the language in force at the call, so it does not follow
// a later switch.
const std::string& Language::GetText(texts text) {
    const auto index = static_cast<std::size_t>(static_cast<std::int32_t>(text));
    if (static_cast<std::int32_t>(text) < 0 || index >= kTextCount)
        throw std::out_of_range("no text for key " + std::to_string(static_cast<std::int32_t>(text)));
    return isSpanish ? spanish[index] : english[index];
}

// Listeners are dropped without being notified, so labels already shown keep their text.
void Language::Reset() {
    isSpanish = false;
    changeLanguage.clear();
}

}  // namespace quelvaro
