/*
 * Keeps a list of the label masks found at start() and uses it for two independent jobs: showing
 * or hiding mask meshes, and registering or deregistering the handlers on the same nodes. Every
 * call that changes registration walks the whole list, so the latest choice replaces the one
 * before. Labels are picked by node name, which makes those names part of the contract.
 */
#include "experience/ManagerEtiquetas.h"

#include "engine/DebugLog.h"
#include "engine/Node.h"
#include "engine/TypeRegistry.h"
#include "engine/UnicodeText.h"
#include "engine/World.h"
#include "experience/LabelTargetHandlerWithController.h"

namespace quelvaro {

using engine::UnicodeText;

// Rebuilds the list from nothing, so a second run leaves no duplicates. Label nodes created
// afterwards are not in it.
void ManagerEtiquetas::start() {
    etiquetas.clear();
    for (tracking::LabelMask* mask : world().findObjectsOfType<tracking::LabelMask>()) etiquetas.emplace_back(mask);
    areActive = true;
}

void ManagerEtiquetas::ActivarEtiquetas() {
    if (!areActive) areActive = true;
}

// Only the flag changes: masks stay as drawn and registered labels stay registered.
void ManagerEtiquetas::DesactivarEtiquetas(engine::Node* currentEtiqueta) {
    (void)currentEtiqueta;
    if (areActive) areActive = false;
}

void ManagerEtiquetas::DesactivarUnaEtiqueta(engine::Node* currentEtiqueta) {
    for (auto& label : etiquetas) {
        if (&label->node() == currentEtiqueta) {
            label->setMaskVisible(false);
            return;
        }
    }
}

// Compares node addresses, not names, so exactly the given node's mask is shown. Null matches no
// node and therefore hides every mask.
void ManagerEtiquetas::CambioDeEtiquetaActiva(engine::Node* currentEtiqueta) {
    for (auto& label : etiquetas) label->setMaskVisible(&label->node() == currentEtiqueta);
}

void ManagerEtiquetas::setRegistered(const tracking::LabelMask& label, bool on) {
    // A label node without a handler has nothing to register.
    auto* handler = label.node().getComponent<LabelTargetHandlerWithController>();
    if (!handler) return;
    if (on)
        handler->RegisterEventHandler();
    else
        handler->DesRegisterEventHandler();
}

void ManagerEtiquetas::EnableAllTarget() {
    for (auto& label : etiquetas) setRegistered(*label, true);
}

void ManagerEtiquetas::DisableAllTarget() {
    for (auto& label : etiquetas) setRegistered(*label, false);
}

// Labels without "lunaro" in their name are deregistered in the same pass.
void ManagerEtiquetas::EnableLunaro() {
    for (auto& label : etiquetas)
        setRegistered(*label, UnicodeText::contains(UnicodeText::toLower(label->node().name()), "lunaro"));
}

// The button name is lower-cased and stripped of accents before the comparison below, so "Ómbrada"
// also becomes "ombrada" and then "frizzante". Node names are only lower-cased, so they must be
// written without accents to match.
void ManagerEtiquetas::EnableMorvena(const std::string& etiqueta) {
    std::string s = RemoveDiacritics(UnicodeText::toLower(etiqueta));
    // Ombrada's labels carry the bottle's name instead of the performer's.
    if (s == "ombrada") s = "frizzante";
    log().log("ETIQUETA: " + s);
    for (auto& label : etiquetas)
        setRegistered(*label, UnicodeText::contains(UnicodeText::toLower(label->node().name()), s));
}

std::string ManagerEtiquetas::RemoveDiacritics(const std::string& text) { return UnicodeText::removeDiacritics(text); }

void ManagerEtiquetas::describe(engine::TypeBuilder<ManagerEtiquetas>& t) {
    t.field("etiquetas", &ManagerEtiquetas::etiquetas)
        .field("areActive", &ManagerEtiquetas::areActive)
        .op("ActivarEtiquetas", &ManagerEtiquetas::ActivarEtiquetas)
        .op("DesactivarEtiquetas", &ManagerEtiquetas::DesactivarEtiquetas)
        .op("DesactivarUnaEtiqueta", &ManagerEtiquetas::DesactivarUnaEtiqueta)
        .op("CambioDeEtiquetaActiva", &ManagerEtiquetas::CambioDeEtiquetaActiva)
        .op("EnableAllTarget", &ManagerEtiquetas::EnableAllTarget)
        .op("DisableAllTarget", &ManagerEtiquetas::DisableAllTarget)
        .op("EnableLunaro", &ManagerEtiquetas::EnableLunaro)
        .op("EnableMorvena", &ManagerEtiquetas::EnableMorvena);
}

}  // namespace quelvaro
