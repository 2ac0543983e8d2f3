// An earlier, simpler experience controller: it keeps lists of the found
// labels from the hub's label events and anchors an experience by making its
// root a child of the label node. Nothing raises those events in the shipped
// app; developers use it through its operations.
#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace engine {
class Node;
}

namespace quelvaro {

class ARScene;
class ManagerEtiquetas;

class Controller1 : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Controller1>& type);
    engine::Ref<ARScene> morvena;
    engine::Ref<ARScene> lunaro;
    std::vector<engine::Ref<engine::Node>> lstMarcadoresLunaroActivos;
    std::vector<engine::Ref<engine::Node>> lstMarcadoresMorvenaActivos;
    std::string currentMarcador;
    engine::Ref<ManagerEtiquetas> managerEtiquetas;
    bool isRegistered = false;

    void awake() override;
    void onEnable() override;
    void onDisable() override;

    void MarcadorFound(engine::Node* father);
    void MarcadorLost(engine::Node* father);
    void ChangeFather(engine::Node* father, engine::Node* child);
    void ChangeFatherAndPlay(engine::Node* father, std::string marcador);
    void ChangeFatherAndPlayTheOther(engine::Node* father, std::string marcador);
    void PlayMorvena();
    void PlayLunaro();
    void StopMorvena();
    void StopLunaro();
    void PauseMorvena();
    void PauseLunaro();
    void UnPauseMorvena();
    void UnPauseLunaro();
    bool IsMorvena(const std::string& marcador) const;
    bool IsLunaro(const std::string& marcador) const;
    bool IsSameClass(const std::string& marcador) const;
};

}  // namespace quelvaro
