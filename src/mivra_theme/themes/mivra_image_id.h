#pragma once

// The pictures of a design system.
enum class MivraImageId { brandLogo, welcomePageVehicle, vehiclePlaceHolder, loadingSpinner };

inline constexpr int mivraImageIdCount = 4;
