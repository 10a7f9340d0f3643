#pragma once

#include <QString>

// The build's brand as the customer reads it ("Halvik Moren" for ZIREVAVOZUZ).
QString getBrand();
// The brand's companion service ("My Orvo" for ORVO).
QString getBrandService();
