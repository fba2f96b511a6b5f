// Precompiled for the window libraries and the program: the core set and the widgets.
#pragma once
#include "orv_pch_core.h"
#ifdef __cplusplus
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#endif
