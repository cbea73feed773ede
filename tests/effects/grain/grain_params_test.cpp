// Copyright Quorvane. All rights reserved.
