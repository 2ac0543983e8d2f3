// The label manager on the controller's node: knows every label-target node
// present at its first frame, registers with the tracking engine only the
// labels of the range (and performer) the user chose, and draws the mask mesh
// of the label the current experience is anchored on. Called by the
// Controller and the panel navigation.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "platform/tracking/LabelMask.h"

namespace quelvaro {

class ManagerEtiquetas : public engine::Component {
public:
    static void describe(engine::TypeBuilder<ManagerEtiquetas>& type);
    std::vector<engine::Ref<tracking::LabelMask>> etiquetas;
    bool areActive = false;

    void start() override;

    void ActivarEtiquetas();
    void DesactivarEtiquetas(engine::Node* currentEtiqueta);
    void DesactivarUnaEtiqueta(engine::Node* currentEtiqueta);
    void CambioDeEtiquetaActiva(engine::Node* currentEtiqueta);
    void EnableAllTarget();
    void DisableAllTarget();
    void EnableLunaro();
    // The performer filter: the performer's button name picks the labels.
    void EnableMorvena(const std::string& etiqueta);

    // NFD, non-spacing marks dropped, NFC. Invalid UTF-8 bytes become U+FFFD.
    static std::string RemoveDiacritics(const std::string& text);

private:
    // Registers the label's handler when `on`, deregisters it otherwise.
    static void setRegistered(const tracking::LabelMask& label, bool on);
};

}  // namespace quelvaro
