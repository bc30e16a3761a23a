// The background file engine's part that writes a diagram into its net.

#include "platform/BackgroundFileEngine.h"
#include "platform/diagram/NetManager.h"

void BackgroundFileEngine::SaveNet(XmlNode& net, NetManager& netManager, DiagramControl& diagram,
                                   QString& entityPatternFolder) {
    traced("BackgroundFileEngine.SaveNet", [&] { netManager.SaveDiagram(net, diagram, entityPatternFolder); });
}
